# The class stress program (one shared folder, many PCs); used by bench/stress and tests/stress.
if(NOT TARGET nibnib_class_stress)
  add_executable(nibnib_class_stress ${CMAKE_CURRENT_LIST_DIR}/classstress.cpp)
  target_link_libraries(nibnib_class_stress PRIVATE nibnib_core nibnib_net_qt nibnib_options)
  target_include_directories(nibnib_class_stress PRIVATE ${PROJECT_SOURCE_DIR}/src)
endif()
