// The System Geometry dialog's grid: a report-view list of CGeoParamRow
// rows, one per equipment, edited in place. An edit box (values) and a
// drop-down list (the mount) travel from cell to cell with clicks, Tab,
// Shift+Tab, Up and Down; cells a row has not are greyed and skipped.
// Only a changed text is stored into its row, so visiting a cell changes
// nothing.
#pragma once

#include <vector>

#include "afxcmn.h"
#include "helm/sysdesc/CGeoEditCtrl.h"
#include "helm/sysdesc/CGeoParamRow.h"

class CGeoListCtrl : public CListCtrl {
public:
    static constexpr int column_count = 9;
    static constexpr COLORREF background = 0xFFFAF5;

    CGeoListCtrl() = default;
    ~CGeoListCtrl() override = default;

    // Styles, columns, tool tips, header, editors and images of a list
    // already attached (SubclassDlgItem).
    void P_Setup();
    // Appends a committed copy of the row; its index.
    int F_AddRow(const CGeoParamRow& row);
    // The texts of the row's nine cells, then the columns' widths.
    void P_FillRow(int index);
    // Opens the editor on the cell, when it has one and none is shown.
    void P_BeginEdit(int column, int row);
    // Ends a shown editor (accepted or cancelled); nothing when none is.
    void P_EndEdit(bool accepted);
    bool F_IsEditing() const { return m_nEditRow >= 0; }
    int F_GetEditRow() const { return m_nEditRow; }
    int F_GetEditColumn() const { return m_nEditColumn; }
    // Whether the cell has an editor (the row's predicates).
    bool F_CanEdit(int column, int row) const;
    // Sizes the parent so every column and row shows.
    void P_FitParent();
    // The rows in order: start with position 0; null after the last.
    CGeoParamRow* F_GetNextRow(int& position);
    int F_GetRowCount() const { return int(m_rows.size()); }
    CGeoEditCtrl& F_GetEdit() { return m_edit; }
    CGeoComboCtrl& F_GetCombo() { return m_combo; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CString cell_text(int column, const CGeoParamRow& row) const;
    void store(int column, CGeoParamRow& row, const CString& text);
    void size_columns();
    void place_tips();
    // The cell under a point of the client area; false when none.
    bool cell_at(POINT point, int& column, int& row) const;
    // The next cell with an editor from (column, row) stepping by (dc, dr),
    // within the grid; false when there is none.
    bool step(int& column, int& row, int dc, int dr) const;
    CRect cell_rect(int column, int row) const;
    // Tab, Shift+Tab, Up, Down while an editor is shown; false for other
    // keys or with no editor.
    bool navigate(WPARAM key);
    void custom_draw(NMLVCUSTOMDRAW* draw, LRESULT* result);
    void erase_background(HDC dc);

    std::vector<CGeoParamRow> m_rows;
    CGeoEditCtrl m_edit;
    CGeoComboCtrl m_combo;
    CGeoHeaderCtrl m_header;
    CToolTipCtrl m_tips;
    CImageList m_images;
    bool m_bTipsPlaced = false;
    int m_nEditRow = -1, m_nEditColumn = -1;
    CString m_strEditText;  // the cell's text when its edit began
};
