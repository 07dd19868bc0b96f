// "打印F11" of the client list: the template chooser with the list's request,
// only with the print right, and the installation template listed.
#include "ClientWindowSupport.h"
#include "PrintChooserRecorder.h"

#include "clients/ClientFormUnit.h"
#include "platform/Exceptions.h"

#include <QAction>

namespace {

class ClientPrint : public ClientWindowTest {
protected:
    void Open() {
        form.reset();
        AnswerChoice(0);
        form.reset(TForm::Create<TClientForm>());
        form->show();
    }

    std::unique_ptr<TClientForm> form;
};

}  // namespace

TEST_F(ClientPrint, PrintHandsTheTemplateChooserTheListsRequest) {
    AddClient("K1", "G001", "0001", "甲");
    Open();
    ScopedPrintChooserRecorder chooser;
    ASSERT_TRUE(form->button_print->isEnabled());
    KeyTo(form.get(), Qt::Key_F11);
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.callers[0], form.get());
    const TPrintTableRequest& r = chooser.requests[0];
    ExpectListPrintRequest(r, "ClientFormMaster", "设置客户资料报表(单表报表模版)", "M,ClientForm.Query", form->Query,
                           "客户资料", "客户编号");
    const auto& fields = form->PrintRequest().PrintFieldsM;
    ASSERT_EQ(r.PrintFieldsM.size(), int(fields.size()));
    ASSERT_GE(r.PrintFieldsM.size(), 2);
    EXPECT_EQ(r.PrintFieldsM[0].FieldName, "CLIENT_ID");
    EXPECT_EQ(r.PrintFieldsM[1].DisplayName, "客户名称");
    EXPECT_EQ(r.PrintFieldsM[1].DataSetAlias, "M");
    EXPECT_TRUE(r.PrintFieldsM[1].Master && r.PrintFieldsM[1].Detail);
    // The toolbar button makes the same call.
    form->button_print->trigger();
    EXPECT_EQ(chooser.requests.size(), 2);

    // Without the print right neither the button nor F11 opens it.
    Exec("UPDATE SYS_RIGHT_TABLE SET PRINT_RIGHT = '否'");
    Open();
    ExpectPrintRefused(form.get(), form->button_print, [&] { form->button_printClick(); }, *rec, chooser);
}

TEST_F(ClientPrint, PrintListsTheInstalledTemplateInTheChooser) {
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES "
         "('200900000004', 'ClientFormMaster', '客户资料报表', 'M')");
    AddClient("K1", "G001", "0001", "甲");
    Open();
    EXPECT_EQ(ChooserTitles(form->button_print), QStringList{"客户资料报表"});
}
