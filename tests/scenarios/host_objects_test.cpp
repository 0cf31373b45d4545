// The host's own objects as the component meets them: the application context and the connection,
// the objects it tells apart by member names, the layout of every automation object, and message
// boxes that are recorded instead of waited for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "application_context.h"
#include "export_object.h"
#include "host_session.h"
#include "platform/message_box.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/table_session.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using testing::AutomationWord;


// Names are known in English and Russian and in any letter case, which the lower-case and
// upper-case spellings in the list check.
TEST(HostObjects, TheApplicationContextKnowsWhatTheComponentLooksUp) {
  THostSession host;
  THostObject application = host.Application();
  for (std::string_view name :
       {"ValueToStringInternal"_1251, "EvalExpr"_1251, "Message"_1251, "сообщить"_1251,
        "CreateObject"_1251, "СоздатьОбъект"_1251, "OpenForm"_1251, "ОткрытьФорму"_1251,
        "OpenFormModal"_1251, "ОТКРЫТЬФОРМУМОДАЛЬНО"_1251, "valuetostringinternal"_1251}) {
    EXPECT_TRUE(application.Knows(name)) << name;
  }
  // Свернуть is the name by which a value table is told apart, so the context must deny it or it
  // would be mistaken for one.
  EXPECT_FALSE(application.Knows("Свернуть"_1251));
  EXPECT_FALSE(application.Knows("GetSelf"_1251));
}

TEST(HostObjects, MessageAddsOneLineWithItsMarker) {
  THostSession host;
  THostObject application = host.Application();
  ASSERT_EQ(application.Run("Message"_1251, {"Ошибка в строке"_1251, "!!!"_1251}).Code, S_OK);
  // An empty marker and an omitted one come to the same: Shown gives the bare text, with no
  // leading space.
  ASSERT_EQ(application.Run("Сообщить"_1251, {"просто текст"_1251, ""_1251}).Code, S_OK);
  ASSERT_EQ(application.Run("Сообщить"_1251, {"без пометки"_1251}).Code, S_OK);
  ASSERT_EQ(host.Messages().size(), 3u);
  EXPECT_EQ(host.Messages()[0].Marker, "!!!"_1251);
  EXPECT_EQ(host.Messages()[0].Shown(), "!!! Ошибка в строке"_1251);
  EXPECT_EQ(host.Messages()[1].Shown(), "просто текст"_1251);
  EXPECT_EQ(host.Messages()[2].Marker, ""_1251);
  // Errors picks out the line marked "!!!" and gives its text without the marker; the two unmarked
  // lines do not count.
  EXPECT_EQ(host.Errors(), std::vector<std::string>{std::string("Ошибка в строке"_1251)});
}

TEST(HostObjects, OpeningAFormIsRecorded) {
  THostSession host;
  THostObject application = host.Application();
  ASSERT_EQ(application.Run("ОткрытьФорму"_1251, {"Отчет"_1251, platform::TVariant(), "c:\\a.ert"_1251}).Code,
            S_OK);
  ASSERT_EQ(application.Run("OpenFormModal"_1251, {"Отчет"_1251}).Code, S_OK);
  ASSERT_EQ(host.Forms().size(), 2u);
  // The record uses the English member name, although the script called ОткрытьФорму.
  EXPECT_EQ(host.Forms()[0].Member, "OpenForm"_1251);
  // The empty second argument is kept as an empty text, so the file name stays in third place.
  EXPECT_EQ(host.Forms()[0].Arguments,
            (std::vector<std::string>{std::string("Отчет"_1251), "", std::string("c:\\a.ert"_1251)}));
  EXPECT_EQ(host.Forms()[1].Member, "OpenFormModal"_1251);
}

TEST(HostObjects, CreateObjectRefusesAnUnknownTypeWithAMessage) {
  THostSession host;
  // A failed creation gives a handle that tests false, and the reason appears as one error line.
  EXPECT_FALSE(host.CreateObject("НеизвестныйТип"_1251));
  EXPECT_EQ(host.Errors().size(), 1u);
}

TEST(HostObjects, TheConnectionGivesTheApplicationContextAndAnErrorLog) {
  THostSession host;
  THostObject connection = THostObject::Adopt(MakeConnection());
  TCallResult context = connection.Get("AppDispatch"_1251);
  ASSERT_EQ(context.Code, S_OK);
  ASSERT_EQ(context.Value.Type(), VT_DISPATCH);
  // Compares pointers, not just behavior: the connection must hand out the very object that
  // ApplicationDispatch returns.
  EXPECT_EQ(context.Value.Get().pdispVal, ApplicationDispatch());

  IErrorLog* log = nullptr;
  ASSERT_EQ(connection.Dispatch()->QueryInterface(IID_IErrorLog, reinterpret_cast<void**>(&log)), S_OK);
  ASSERT_NE(log, nullptr);
  // A successful QueryInterface adds a reference, which has to be given back here.
  log->Release();
  void* other = nullptr;
  // The error log belongs to the connection alone of these two; on refusal the out pointer must be
  // null, as COM demands.
  EXPECT_EQ(ApplicationDispatch()->QueryInterface(IID_IErrorLog, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

// Each probe object knows exactly the names of its kind, so the component's probe order tells
// every kind apart.
TEST(HostObjects, ProbeObjectsKnowExactlyTheirNames) {
  // Every probe object is asked for all of these names, so an extra name fails the test just as a
  // missing one does. GetSelf stands in no row below: no probe may know it.
  const std::string_view probed[] = {
      "GetSelf"_1251,          "ТекущийЭлемент"_1251,     "Провести"_1251,
      "Свернуть"_1251,         "РазмерСписка"_1251,       "ЗначениеУпорядочивания"_1251,
      "УстановитьЗначениеФильтра"_1251, "ТипСубконто"_1251, "ТекущийСчет"_1251,
      "КодоваяСтраница"_1251,  "ПорядковыйНомер"_1251,    "ПредставлениеВида"_1251,
      "УчитыватьПраздники"_1251, "ВытесняетВидРасчета"_1251};
  struct Case {
    EProbeKind Kind;
    std::vector<std::string_view> Known;
  };
  // ПорядковыйНомер is shared by Enumeration and ChartOfAccounts, so it cannot separate them;
  // ПредставлениеВида does. Unknown must deny the whole list.
  const Case cases[] = {
      {EProbeKind::Catalog, {"ТекущийЭлемент"_1251}},
      {EProbeKind::Document, {"Провести"_1251}},
      {EProbeKind::ValueTable, {"Свернуть"_1251}},
      {EProbeKind::ValueList, {"РазмерСписка"_1251}},
      {EProbeKind::Query, {"ЗначениеУпорядочивания"_1251}},
      {EProbeKind::Register, {"УстановитьЗначениеФильтра"_1251}},
      {EProbeKind::SubcontoKind, {"ТипСубконто"_1251}},
      {EProbeKind::Account, {"ТекущийСчет"_1251}},
      {EProbeKind::Text, {"КодоваяСтраница"_1251}},
      {EProbeKind::Enumeration, {"ПорядковыйНомер"_1251, "ПредставлениеВида"_1251}},
      {EProbeKind::ChartOfAccounts, {"ПорядковыйНомер"_1251}},
      {EProbeKind::Calendar, {"УчитыватьПраздники"_1251}},
      {EProbeKind::CalculationKind, {"ВытесняетВидРасчета"_1251}},
      {EProbeKind::Unknown, {}},
  };
  THostSession host;
  for (const Case& c : cases) {
    THostObject direct = host.MakeProbe(c.Kind);
    std::vector<THostObject> objects{direct};
    // A kind with a type name is checked twice, made directly and made through CreateObject, since
    // both ways must give the same names. A kind without one is made directly only.
    if (!ProbeTypeName(c.Kind).empty()) objects.push_back(host.CreateObject(ProbeTypeName(c.Kind)));
    for (const THostObject& object : objects) {
      ASSERT_TRUE(object);
      for (std::string_view name : probed) {
        bool expected = std::find(c.Known.begin(), c.Known.end(), name) != c.Known.end();
        EXPECT_EQ(object.Knows(name), expected) << ProbeTypeName(c.Kind) << " / " << name;
      }
    }
  }
  // Asking for a name an object does not have is an ordinary question and must leave no line in
  // the window.
  EXPECT_TRUE(host.Messages().empty());
}

// The denied names are those that mark a catalog, a value table, and an enumeration or chart of
// accounts. If the table knew one of them, it could be taken for that kind.
TEST(HostObjects, TheComponentsObjectIsKnownByGetSelfAlone) {
  THostSession host;
  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(table);
  EXPECT_FALSE(table.Knows("ТекущийЭлемент"_1251));
  EXPECT_FALSE(table.Knows("Свернуть"_1251));
  EXPECT_FALSE(table.Knows("ПорядковыйНомер"_1251));
}

// The component reads the host's object straight out of an automation object: the third
// pointer-sized word of every one of them, which all share one interface table.
TEST(HostObjects, EveryAutomationObjectCarriesItsContextInTheThirdWord) {
  THostSession host;
  // Four objects of different origin: the context, a probe, the connection and a component's
  // object. The handles keep them alive while their memory is read below.
  std::vector<THostObject> objects{host.Application(), host.MakeProbe(EProbeKind::Document),
                                   THostObject::Adopt(MakeConnection()),
                                   host.CreateObject("AddIn.Morvanix"_1251)};
  for (const THostObject& object : objects) {
    ASSERT_TRUE(object);
    THostContext* context = THostExportObject::ContextOf(object.Dispatch());
    ASSERT_NE(context, nullptr);
    // Words count from 0, so word 2 lies at byte 8 with 4-byte pointers. It is compared with what
    // AsContext returns, since that pointer may differ from the address of the whole THostContext.
    EXPECT_EQ(AutomationWord(object.Dispatch(), 2), static_cast<void*>(context->AsContext()));
    // Word 0 is the pointer to the interface table; comparing it with the first object's shows
    // that all four share one.
    EXPECT_EQ(AutomationWord(object.Dispatch(), 0), AutomationWord(objects[0].Dispatch(), 0));
  }
  // The table is shared but the context is not: two objects must lead to two different contexts.
  EXPECT_NE(THostExportObject::ContextOf(objects[0].Dispatch()),
            THostExportObject::ContextOf(objects[1].Dispatch()));
  // A null object is allowed and gives a null context.
  EXPECT_EQ(THostExportObject::ContextOf(nullptr), nullptr);
}

TEST(HostObjects, MessageBoxesAreRecordedAndNeverWaitedFor) {
  // The session has to exist before the boxes are shown, as it is what collects them; the test
  // would otherwise have nothing to read.
  THostSession host;
  platform::ShowMessageBox("Morvanix: Внутренняя ошибка № 2 (распущены не все ссылки)"_1251,
                           "Morvanix"_1251);
  platform::ShowMessageBox("asdf"_1251, "aqwer"_1251);
  // Stops the test if the count is wrong, because the lines below index both entries; the boxes
  // actually shown are printed with the failure.
  ASSERT_EQ(host.MessageBoxes().size(), 2u) << ShownBoxes(host.MessageBoxes());
  EXPECT_EQ(host.MessageBoxes()[0].Text,
            "Morvanix: Внутренняя ошибка № 2 (распущены не все ссылки)"_1251);
  EXPECT_EQ(host.MessageBoxes()[0].Caption, "Morvanix"_1251);
  EXPECT_EQ(host.MessageBoxes()[1].Text, "asdf"_1251);
  EXPECT_EQ(host.MessageBoxes()[1].Caption, "aqwer"_1251);
  // Boxes and window lines are separate records, so showing a box adds nothing to Messages.
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace morvanix::testhost
