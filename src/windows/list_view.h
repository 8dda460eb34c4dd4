#pragma once

// The report-style list views of the dialogs: their columns and cells.

#include <windows.h>

#include <initializer_list>
#include <span>
#include <string>

#include "text/user_texts.h"

namespace tamlo {

// A report list of one selectable row at a time, whole rows selected, with
// these column titles and widths (at 96 DPI), in `font`.
HWND AddReportList(HWND parent, int id, HFONT font, std::initializer_list<UserText> titles,
                   std::span<const int> widthsAt96, UINT dpi);

// Widths given at 96 DPI, scaled to `dpi`, column by column.
void SetListColumnWidths(HWND list, std::span<const int> widthsAt96, UINT dpi);

// A cell's text; column 0 inserts the row at `row`.
void SetListCell(HWND list, int row, int column, const std::wstring& text);

}  // namespace tamlo
