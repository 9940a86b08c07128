// A shown form with one list view in report view, columns as the window has them.
#pragma once

#include "platform/comctl/image_list.h"
#include "platform/comctl/list_view.h"
#include "platform/core/handles.h"
#include "platform/forms/form.h"
#include "support/qt_printers.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::test {

class ListViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setClientSize(6000, 4500);
        list.setBounds(120, 120, 5000, 3000);
        list.addColumn(QStringLiteral("Name"), ListView::Align::Left, 1700);
        list.addColumn(QStringLiteral("Size"), ListView::Align::Right, 900);
        list.addColumn(QStringLiteral("Type"), ListView::Align::Left, 1800);
        list.addColumn(QStringLiteral("Created"), ListView::Align::Right, 900);
        list.setView(3);
        form.widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.widget()));
    }

    ListItem add(const QString& text, const QString& type = QStringLiteral("jpeg image"))
    {
        ListItem item = list.listItems().Add(text);
        item.setSubItems(2, type);
        return item;
    }

    // What UpdateWindow does with the list's handle.
    void updateWindow() { handles::window(list.hWnd())->update(); }
    LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        return handles::window(hwnd)->proc(msg, wParam, lParam);
    }

    QStringList texts()
    {
        QStringList all;
        for (int i = 1; i <= list.listItems().Count(); ++i) all << list.listItems()(i).Text();
        return all;
    }

    Form form;
    ListView list{form};
};

}  // namespace qm::test
