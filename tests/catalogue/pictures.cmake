# The compiled-in pictures (src/pictures). Included from the test tree.
if(COMMAND nibnib_add_test)
  nibnib_add_test(picturestest SOURCES ${CMAKE_CURRENT_LIST_DIR}/picturestest.cpp LIBS Qt6::Gui nibnib_pictures
                  LABELS catalogue WIDGETS)
else()
  add_executable(picturestest ${CMAKE_CURRENT_LIST_DIR}/picturestest.cpp)
  target_link_libraries(picturestest PRIVATE Qt6::Gui Qt6::Test nibnib_pictures)
  add_test(NAME picturestest COMMAND picturestest)
  set_tests_properties(picturestest PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()
set_target_properties(picturestest PROPERTIES AUTOMOC ON)
