#pragma once
// The in-memory copy of the menu record file: row 0 the header fields, rows 1 to 100 one pupil
// each (column 0 name, 1 best run, 2 to 6 the dishes of the last scored menu; 7 unused).

#include <array>
#include <QString>

namespace nibnib {

inline constexpr int MenuRecordRows = 101;
inline constexpr int MenuRecordColumns = 8;
inline constexpr int MenuRecordFields = 7; // columns written to the file
inline constexpr int MaxPupilRow = 100;

using MenuRecordRow = std::array<QString, MenuRecordColumns>;
using MenuRecordTable = std::array<MenuRecordRow, MenuRecordRows>;

} // namespace nibnib
