/*
 * Helpers for report-mode list views: AddReportList makes the control and its titled columns,
 * SetListColumnWidths scales widths given at 96 DPI, and SetListCell fills one cell. A row exists
 * only once column 0 is set, which inserts it; the other columns set text in that existing row, so
 * callers fill column 0 first.
 */
#include "windows/list_view.h"

#include <commctrl.h>

#include "windows/object_window.h"
#include "windows/wide_text.h"

namespace tamlo {

namespace {

// Only the title and the column index are set here; widths come from SetListColumnWidths.
void AddListColumn(HWND list, int index, const std::wstring& title)
{
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_SUBITEM;
    // The field is not const, but inserting only reads the text.
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

}  // namespace

HWND AddReportList(HWND parent, int id, HFONT font, std::initializer_list<UserText> titles,
                   std::span<const int> widthsAt96, UINT dpi)
{
    const HWND list = AddControl(parent, WC_LISTVIEWW, L"",
                                 WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, id,
                                 font, RECT{0, 0, 10, 10}, WS_EX_CLIENTEDGE);
    if (list == nullptr) {
        return nullptr;
    }
    // The mask and the value are both the flag, so only full-row selection is turned on.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    int index = 0;
    for (const UserText title : titles) {
        AddListColumn(list, index++, ToWide(title));
    }
    SetListColumnWidths(list, widthsAt96, dpi);
    return list;
}

void SetListColumnWidths(HWND list, std::span<const int> widthsAt96, UINT dpi)
{
    for (std::size_t column = 0; column < widthsAt96.size(); ++column) {
        // The column widths are applied in the order of the span; a shorter span leaves the later
        // columns as they are.
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, Scaled(widthsAt96[column], dpi));
    }
}

void SetListCell(HWND list, int row, int column, const std::wstring& text)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    // Inserting needs subitem 0; other subitems set text in the row already there.
    if (column == 0) {
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    } else {
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
}

}  // namespace tamlo
