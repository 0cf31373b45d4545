// The value manager's host kinds: host objects and host values kept as saved texts (kind 4) or as
// context references (kind 5), with the substitute host's own objects behind them.

#include "table/value_manager.h"

#include <functional>
#include <memory>

#include "host_test_support.h"
#include "platform/collation.h"
#include "platform/variant_value.h"

namespace morvanix::table_testing {
namespace {

using ValueManagerHost = TTableHostTest;

// The difference of the two tests is 1, 0 or -1: for -7 it is 0 - 1 = -1. The ordering tests
// expect exactly -1 or 1 from Compare, so a text comparison known only by its sign has to be
// brought to that form first.
int Sign(int value) { return (value > 0) - (value < 0); }

// Two counts are followed side by side: References is the host's count on the object, RefCount the
// manager's own count on the value. The same steps run for three kinds of object.
TEST_F(ValueManagerHost, AnObjectOfType100IsKeptAsItsContextWithOneHostReference) {
  const std::function<IDispatch*()> makers[] = {testhost::MakeValueList, testhost::MakeValueTable,
                                                testhost::MakeQueryResult};
  for (const auto& make : makers) {
    THeldObject object(make());
    ASSERT_EQ(object.References(), 1);
    // The first interning takes one host reference, so the host's count goes from 1 to 2 while the
    // value's own count starts at 1.
    TSearchObject* value = Manager().FromVariant(object.Variant().Get());
    EXPECT_EQ(value->Kind(), kValueContext);
    EXPECT_EQ(value->DataLen, kContextValueSize);
    EXPECT_EQ(value->RefCount, 1);
    EXPECT_EQ(object.References(), 2);

    // Further references are the manager's own: the host counts the value once.
    EXPECT_EQ(Manager().FromVariant(object.Variant().Get()), value);
    // The repeated FromVariant above brought RefCount to 2, and this call brings it to 3. Neither
    // reaches the host, whose count stays 2.
    Manager().AddRef(value);
    EXPECT_EQ(value->RefCount, 3);
    EXPECT_EQ(object.References(), 2);

    EXPECT_EQ(Manager().Presentation(value), "Context");
    EXPECT_EQ(Manager().HostTypeCode(value), hostlib::kTypeObject);
    EXPECT_EQ(Manager().DocumentPosition(value), "");
    // The form of a context is its node's id after "5:", so it says which value is meant but holds
    // nothing of the object. Parsing it back must find the same node.
    const std::string form = Manager().FormatForm(value);
    EXPECT_EQ(form, "5:" + std::to_string(value->Id));
    EXPECT_EQ(Manager().ParseForm(form), value);
    EXPECT_EQ(value->RefCount, 3);  // a text form takes no reference

    // Three releases pay for two FromVariant calls and one AddRef. RefCount runs 3, 2, 1, 0, and
    // the host's reference goes back when it reaches 0, which leaves the object with the 1 it
    // began with.
    for (int k = 0; k < 3; ++k) Manager().Release(value);
    EXPECT_EQ(value->RefCount, 0);
    EXPECT_EQ(object.References(), 1);
  }
}

// The pointer stays usable after the count reaches zero: the node remains in the manager, reads as
// empty through each accessor tried here, and becomes the same context again when its object is
// interned anew.
TEST_F(ValueManagerHost, AfterTheLastReleaseTheHandleReadsAsEmptyAndInterningRevivesIt) {
  THeldObject object(testhost::MakeValueList());
  TSearchObject* value = Manager().FromVariant(object.Variant().Get());
  // The form is taken while the value is live, because a released value formats as "0". The kept
  // text shows further down that an old "5:" form then parses to the empty value.
  const std::string form = Manager().FormatForm(value);
  Manager().Release(value);
  EXPECT_EQ(object.References(), 1);

  EXPECT_FALSE(value->IsLive());
  EXPECT_EQ(value->Kind(), kValueEmpty);
  EXPECT_EQ(Manager().Compare(value, Manager().EmptyValue()), 0);
  EXPECT_EQ(Manager().FormatForm(value), "0");
  EXPECT_EQ(Manager().Presentation(value), "");
  EXPECT_EQ(Manager().HostTypeCode(value), 0);
  EXPECT_EQ(Manager().ParseForm(form), Manager().EmptyValue());
  // The variant starts as a number and the host value below as 5, so finding both empty proves
  // that the conversions write over what was there and don't merely leave the target alone.
  TVariant variant(1);
  Manager().ToVariant(value, variant.Out());
  EXPECT_EQ(variant.Type(), VT_EMPTY);
  THostValue host = HostValueCreate();
  HostValueSetInteger(host.Get(), 5);
  Manager().ToHostValue(value, host.Get());
  EXPECT_EQ(HostValueTypeCode(host.Get()), hostlib::kTypeEmpty);
  // A released value has no reference to give or take.
  Manager().AddRef(value);
  Manager().Release(value);
  EXPECT_EQ(value->RefCount, 0);
  EXPECT_EQ(object.References(), 1);

  // Counted after the release and before the object comes in again. An equal count afterwards,
  // along with the equal pointer, shows that the old node is revived and no second one is added.
  const int32_t nodes = Manager().NodeCount();
  EXPECT_EQ(Manager().FromVariant(object.Variant().Get()), value);
  EXPECT_EQ(Manager().NodeCount(), nodes);
  EXPECT_TRUE(value->IsLive());
  EXPECT_EQ(value->RefCount, 1);
  EXPECT_EQ(object.References(), 2);
  EXPECT_EQ(Manager().Presentation(value), "Context");
  Manager().Release(value);
  EXPECT_EQ(object.References(), 1);
}

// These objects are interned by a text that identifies them, not by holding the context, so unlike
// contexts they leave both RefCount and the host's count as they were.
TEST_F(ValueManagerHost, ReferenceObjectsAreKeptByTheirNormalisedSavedText) {
  // Letter and Kind, together with the object's identity, make up the expected saved text. Code
  // and Presentation are what the host must answer for the value made from that text.
  struct Case {
    const char* Name;
    THeldObject Object;
    char Letter;
    std::string Kind;
    uint16_t Code;
    std::string Presentation;
  };
  // The expected presentation of the document joins its kind and its position with a space, "Счет"
  // and "20240115", while the catalog item and the enumeration value present the name they were
  // made with.
  Case cases[] = {
      {"catalog", THeldObject(testhost::MakeCatalogItem("Склады"_1251, "Основной склад"_1251)),
       'B', T("Склады"_1251), hostlib::kTypeCatalog, T("Основной склад"_1251)},
      {"document", THeldObject(testhost::MakeDocument("Счет"_1251, "20240115")), 'O',
       T("Счет"_1251), hostlib::kTypeDocument, T("Счет 20240115"_1251)},
      {"enumeration",
       THeldObject(testhost::MakeEnumerationValue("ВидыОпераций"_1251, 2, "Расход"_1251)), 'E',
       T("ВидыОпераций"_1251), hostlib::kTypeEnumeration, T("Расход"_1251)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSearchObject* value = Manager().FromVariant(c.Object.Variant().Get());
    EXPECT_EQ(value->Kind(), kValueHost);
    EXPECT_EQ(Manager().FormatForm(value),
              "4:" + ReferenceForm(c.Letter, c.Object.Identity(), c.Kind));
    // A saved text holds nothing: neither the value nor the bridge's scratch values keep the object.
    EXPECT_EQ(value->RefCount, 0);
    EXPECT_EQ(c.Object.References(), 1);
    EXPECT_EQ(Manager().HostTypeCode(value), c.Code);
    EXPECT_EQ(Manager().Presentation(value), c.Presentation);
    EXPECT_EQ(c.Object.References(), 1);

    // The object comes back as a new automation object around the same context.
    TVariant back;
    // The value holds no object, so this one must be made from the saved text. It takes its own
    // reference, and the object's count goes from 1 to 2.
    Manager().ToVariant(value, back.Out());
    ASSERT_EQ(back.Type(), VT_DISPATCH);
    EXPECT_NE(back.Get().pdispVal, c.Object.get());
    EXPECT_EQ(testhost::THostExportObject::ContextOf(back.Get().pdispVal), c.Object.Context());
    EXPECT_EQ(c.Object.References(), 2);
    // The new automation object is a different pointer around the same context, so its saved text
    // is the same and interning ends at the same value.
    EXPECT_EQ(Manager().FromVariant(back.Get()), value);
    // Assigning an empty variant lets the new object go at once, which brings the count from 2
    // back to 1 before it is checked.
    back = TVariant();
    EXPECT_EQ(c.Object.References(), 1);
  }
}

TEST_F(ValueManagerHost, AContextComesBackAsANewAutomationObjectHoldingItsOwnReference) {
  THeldObject table(testhost::MakeValueTable());
  TSearchObject* value = Manager().FromVariant(table.Variant().Get());
  {
    // Declared in an inner block so that the new automation object is gone before the count is
    // checked below: 3 inside the block, 2 after it.
    TVariant back;
    Manager().ToVariant(value, back.Out());
    ASSERT_EQ(back.Type(), VT_DISPATCH);
    EXPECT_TRUE(IsHostObject(back.Get().pdispVal));
    EXPECT_EQ(HostObjectContext(back.Get().pdispVal), table.HostContext());
    EXPECT_EQ(table.References(), 3);  // the variable, the value, the new object
    // Interning the returned object adds to the manager's count alone, 1 to 2. The Release that
    // follows takes this back, so that the one at the end of the test is the last.
    EXPECT_EQ(Manager().FromVariant(back.Get()), value);
    EXPECT_EQ(value->RefCount, 2);
    Manager().Release(value);
  }
  EXPECT_EQ(table.References(), 2);
  // The value keeps the context alive after every automation object of it is gone.
  const uint32_t identity = table.Identity();
  table.Drop();
  TVariant back;
  Manager().ToVariant(value, back.Out());
  ASSERT_EQ(back.Type(), VT_DISPATCH);
  EXPECT_EQ(testhost::THostExportObject::ContextOf(back.Get().pdispVal)->Identity(), identity);
  back = TVariant();
  Manager().Release(value);
}

// Each case goes from a host value to the manager's value and back into a second host value.
// Interning that second one must give the same pointer, which shows that nothing was lost on the
// way.
TEST_F(ValueManagerHost, HostValuesOfEveryTypeCodeBecomeValuesAndComeBack) {
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "Гвозди"_1251));
  THeldObject document(testhost::MakeDocument("Накладная"_1251, "20240301"));
  THeldObject enumeration(testhost::MakeEnumerationValue("Цвета"_1251, 1, "Красный"_1251));
  THeldObject list(testhost::MakeValueList());
  // Set is a std::function and not a plain function pointer because some cases capture the held
  // objects above, which must outlive the table.
  struct Case {
    const char* Name;
    std::function<void(CValue*)> Set;
    std::string Form;    // the value's text form; "5:" for a context
    uint16_t BackCode;   // the host type code of the value written back
  };
  // The number's form is the eight bytes of the double in memory order: 1.5 is 3FF8000000000000 in
  // hexadecimal, and with the lowest byte first it reads 000000000000F83F. A type code above 100
  // is taken as empty, so it also comes back as empty.
  const Case cases[] = {
      {"empty", [](CValue* v) { HostValueReset(v); }, "0", hostlib::kTypeEmpty},
      {"number", [](CValue* v) { HostValueSetNumber(v, 1.5); }, "1:000000000000F83F",
       hostlib::kTypeNumber},
      {"text keeps its case", [](CValue* v) { HostValueSetText(v, "Ёж"_1251.data()); },
       "2:" + T("Ёж"_1251), hostlib::kTypeString},
      {"date", [](CValue* v) { HostValueSetDate(v, 2451545); }, "3:2451545", hostlib::kTypeDate},
      {"empty date", [](CValue* v) { HostValueSetDate(v, 0); }, "3:0", hostlib::kTypeDate},
      {"enumeration", [&](CValue* v) { HostValueSetObject(v, enumeration.HostContext()); },
       "4:" + ReferenceForm('E', enumeration.Identity(), "Цвета"_1251),
       hostlib::kTypeEnumeration},
      {"catalog", [&](CValue* v) { HostValueSetObject(v, catalog.HostContext()); },
       "4:" + ReferenceForm('B', catalog.Identity(), "Товары"_1251), hostlib::kTypeCatalog},
      {"document", [&](CValue* v) { HostValueSetObject(v, document.HostContext()); },
       "4:" + ReferenceForm('O', document.Identity(), "Накладная"_1251), hostlib::kTypeDocument},
      {"object", [&](CValue* v) { HostValueSetObject(v, list.HostContext()); }, "5:",
       hostlib::kTypeObject},
      {"code above 100", [](CValue* v) { SetUnknownTypeCode(v, 150); }, "0", hostlib::kTypeEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    THostValue source = HostValueCreate();
    c.Set(source.Get());
    TSearchObject* value = Manager().FromHostValue(source.Get());
    // A context's id is given at run time and can't stand in the table, so the case holds just the
    // prefix and the full form is built here from the value.
    if (c.Form == "5:") {
      EXPECT_EQ(Manager().FormatForm(value), "5:" + std::to_string(value->Id));
      EXPECT_EQ(value->RefCount, 1);
      EXPECT_EQ(list.References(), 3);  // the variable, the source value, the manager's value
    } else {
      EXPECT_EQ(Manager().FormatForm(value), c.Form);
    }

    THostValue back = HostValueCreate();
    HostValueSetText(back.Get(), "прежнее"_1251.data());  // written over
    Manager().ToHostValue(value, back.Get());
    EXPECT_EQ(HostValueTypeCode(back.Get()), c.BackCode);
    EXPECT_EQ(Manager().FromHostValue(back.Get()), value);
    EXPECT_EQ(Manager().HostTypeCode(value), c.BackCode);
    // One release for each FromHostValue above. For the list, the manager's hold ends here and the
    // two host values end with the loop body, so its count is 1 again after the loop.
    Manager().Release(value);
    Manager().Release(value);
  }
  EXPECT_EQ(list.References(), 1);
  for (const THeldObject* object : {&catalog, &document, &enumeration})
    EXPECT_EQ(object->References(), 1);
}

// Equal pointers are the proof of rounding. 0.1 + 0.2 is slightly above 0.3 as a double and would
// be a value of its own if the host path did not round to 13 decimals; 1.23456789012345678 must
// likewise meet 1.2345678901235.
TEST_F(ValueManagerHost, HostNumbersAreRoundedAsVariantNumbersAre) {
  THostValue sum = HostValueCreate();
  HostValueSetNumber(sum.Get(), 0.1 + 0.2);
  EXPECT_EQ(Manager().FromHostValue(sum.Get()), Manager().FromVariant(TVariant(0.3).Get()));
  THostValue fine = HostValueCreate();
  HostValueSetNumber(fine.Get(), 1.23456789012345678);
  EXPECT_EQ(Manager().FromHostValue(fine.Get()),
            Manager().FromVariant(TVariant(1.2345678901235).Get()));
}

TEST_F(ValueManagerHost, AContextGivenBackToTheHostIsHeldByTheHostValue) {
  THeldObject list(testhost::MakeValueList());
  TSearchObject* value = Manager().FromVariant(list.Variant().Get());
  {
    // The host value takes a reference of its own, so the list has three holders inside this
    // block: the variable, the manager's value and this one. The count falls to 2 with the block
    // and to 1 with the Release.
    THostValue back = HostValueCreate();
    Manager().ToHostValue(value, back.Get());
    EXPECT_EQ(HostValueTypeCode(back.Get()), hostlib::kTypeObject);
    EXPECT_EQ(HostValueGetObject(back.Get()), list.HostContext());
    EXPECT_EQ(list.References(), 3);
  }
  EXPECT_EQ(list.References(), 2);
  Manager().Release(value);
  EXPECT_EQ(list.References(), 1);
}

TEST_F(ValueManagerHost, DocumentsAnswerTheirPositionThroughTheHost) {
  THeldObject document(testhost::MakeDocument("Счет"_1251, "20240115 000017"));
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "20240115"));
  THeldObject list(testhost::MakeValueList());
  TSearchObject* documentValue = Manager().FromVariant(document.Variant().Get());
  EXPECT_EQ(Manager().HostTypeCode(documentValue), hostlib::kTypeDocument);
  EXPECT_EQ(Manager().DocumentPosition(documentValue), "20240115 000017");
  EXPECT_EQ(Manager().DocumentPosition(documentValue), "20240115 000017");  // cached
  EXPECT_EQ(document.References(), 1);  // the object made for the call is gone again

  // The values below must answer an empty position although the catalog item presents as
  // "20240115" and the string is that very text: what counts is that a value is a document, not
  // that its text looks like a position.
  TSearchObject* listValue = Manager().FromVariant(list.Variant().Get());
  for (TSearchObject* other : {Manager().FromVariant(catalog.Variant().Get()), listValue,
                               Manager().FromVariant(TVariant("20240115").Get()),
                               Manager().EmptyValue()})
    EXPECT_EQ(Manager().DocumentPosition(other), "");
  // Of the values interned here just the context holds a host reference, so it is the one that has
  // to be released.
  Manager().Release(listValue);
}

// The number is read from the start of the presentation: "42 шт" gives 42 and the text after the
// digits is passed over, while "Context" has no leading digits and gives 0.
TEST_F(ValueManagerHost, HostValuesReadAsNumbersThroughTheirPresentation) {
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "42 шт"_1251));
  THeldObject list(testhost::MakeValueList());
  EXPECT_EQ(Manager().AsNumber(Manager().FromVariant(catalog.Variant().Get())), 42.0L);
  TSearchObject* context = Manager().FromVariant(list.Variant().Get());
  EXPECT_EQ(Manager().AsNumber(context), 0.0L);  // "Context"
  Manager().Release(context);
}

// The call answers by return value whether the id is known and puts the number in its second
// argument. An id stays known after its context is released, so the last call still returns true,
// with 0.
TEST_F(ValueManagerHost, NumberByIdAsksHostValuesAndReleasedContextsOfTheirNodes) {
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "42 шт"_1251));
  THeldObject list(testhost::MakeValueList());
  TSearchObject* host = Manager().FromVariant(catalog.Variant().Get());
  TSearchObject* context = Manager().FromVariant(list.Variant().Get());
  double number = 0;
  ASSERT_TRUE(Manager().NumberById(host->Id, number));
  EXPECT_EQ(number, 42.0);
  ASSERT_TRUE(Manager().NumberById(context->Id, number));
  EXPECT_EQ(number, 0.0);  // "Context"
  Manager().Release(context);
  ASSERT_TRUE(Manager().NumberById(context->Id, number));  // released: reads as empty
  EXPECT_EQ(number, 0.0);
}

// Compare is tested on values picked so that a simpler rule would fail: presentations that
// contradict the positions, a string equal to a catalog item's presentation, and a very large
// number that must still come before the strings.
TEST_F(ValueManagerHost, CompareOrdersDocumentsByPositionThenContextsLast) {
  // Presentations order these documents the other way round.
  THeldObject earlier(testhost::MakeDocument("Счет"_1251, "20240101"));
  THeldObject later(testhost::MakeDocument("Акт"_1251, "20240202"));
  THeldObject catalog(testhost::MakeCatalogItem("Товары"_1251, "ЯЯЯ"_1251));
  THeldObject firstList(testhost::MakeValueList());
  THeldObject secondList(testhost::MakeValueList());
  TManagerVal& m = Manager();
  TSearchObject* early = m.FromVariant(earlier.Variant().Get());
  TSearchObject* late = m.FromVariant(later.Variant().Get());
  TSearchObject* item = m.FromVariant(catalog.Variant().Get());
  TSearchObject* text = m.FromVariant(TVariant("ЯЯЯ"_1251).Get());
  TSearchObject* number = m.FromVariant(TVariant(1e300).Get());
  TSearchObject* first = m.FromVariant(firstList.Variant().Get());
  TSearchObject* second = m.FromVariant(secondList.Variant().Get());

  // Makes sure that the test can tell the two rules apart: "Акт 20240202" sorts before "Счет
  // 20240101" as text, yet by position the document of 20240101 comes first.
  EXPECT_LT(platform::CompareTextCase(m.Presentation(late), m.Presentation(early)), 0);
  EXPECT_EQ(m.Compare(early, late), -1);
  EXPECT_EQ(m.Compare(late, early), 1);
  EXPECT_EQ(m.Compare(late, late), 0);

  // empty < numbers < strings and other host values < documents < contexts
  const std::vector<TSearchObject*> ascending = {m.EmptyValue(), number, text, item, early, first};
  // Each of the 15 pairs is compared both ways, not just neighbours, so an order that holds step
  // by step but breaks over a distance would be found.
  for (size_t i = 0; i < ascending.size(); ++i)
    for (size_t j = i + 1; j < ascending.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << i << " < " << j);
      EXPECT_EQ(m.Compare(ascending[i], ascending[j]), -1);
      EXPECT_EQ(m.Compare(ascending[j], ascending[i]), 1);
    }

  // Contexts: a stable order of their own.
  const int order = m.Compare(first, second);
  EXPECT_NE(order, 0);
  EXPECT_EQ(m.Compare(second, first), -order);
  EXPECT_EQ(m.Compare(first, second), order);
  EXPECT_EQ(m.Compare(first, first), 0);
  m.Release(first);
  m.Release(second);
}

// The three keys are tried in turn: different presentations first, then equal ones where the kind
// decides, then equal kinds where the saved text has to decide.
TEST_F(ValueManagerHost, HostValuesAmongStringsAreOrderedByPresentationThenKindThenSavedText) {
  THeldObject apple(testhost::MakeCatalogItem("Товары"_1251, "Банан"_1251));
  THeldObject red(testhost::MakeEnumerationValue("Цвета"_1251, 1, "Вишня"_1251));
  THeldObject store(testhost::MakeCatalogItem("Склады"_1251, "Склад"_1251));
  THeldObject sameName(testhost::MakeCatalogItem("Склады"_1251, "Склад"_1251));
  THeldObject otherKind(testhost::MakeCatalogItem("Кассы"_1251, "Склад"_1251));
  TManagerVal& m = Manager();
  TSearchObject* banana = m.FromVariant(apple.Variant().Get());
  TSearchObject* cherry = m.FromVariant(red.Variant().Get());
  TSearchObject* storeValue = m.FromVariant(store.Variant().Get());
  TSearchObject* text = m.FromVariant(TVariant("Склад"_1251).Get());

  // The names run Арбуз, Банан, Вишня in alphabetical order, with a string on either side of the
  // catalog item, so strings and host values are shown to share one ordering.
  EXPECT_EQ(m.Compare(m.FromVariant(TVariant("Арбуз"_1251).Get()), banana), -1);
  EXPECT_EQ(m.Compare(banana, m.FromVariant(TVariant("Вишня"_1251).Get())), -1);
  EXPECT_EQ(m.Compare(banana, cherry), -1);
  // Equal presentations: the string (kind 2) before the host value (kind 4) ...
  EXPECT_EQ(m.Compare(text, storeValue), -1);
  EXPECT_EQ(m.Compare(storeValue, text), 1);
  // ... and two host values by their saved texts, though neither presentation nor kind differs.
  for (const THeldObject* other : {&sameName, &otherKind}) {
    // The first of these differs from the store in identity alone, the second also in its catalog
    // name. Both present as "Склад", so the first two keys tie.
    TSearchObject* otherValue = m.FromVariant(other->Variant().Get());
    // Two objects that shared a value would compare as 0, and there would be no order left to
    // check.
    ASSERT_NE(otherValue, storeValue);
    const std::string a = m.FormatForm(storeValue);
    const std::string b = m.FormatForm(otherValue);
    // Both forms begin with "4:", so comparing them whole orders them as their saved texts do. The
    // expected sign is worked out here because it depends on the identities the objects were
    // given.
    const int expected = Sign(platform::CompareTextCase(a, b));
    EXPECT_NE(expected, 0);
    EXPECT_EQ(m.Compare(storeValue, otherValue), expected) << a << " / " << b;
    EXPECT_EQ(m.Compare(otherValue, storeValue), -expected);
  }
}

// Both calls must fail with the same message and before a node is added, so the count taken first
// still holds after the two refusals.
TEST_F(ValueManagerHost, ANullOrForeignDispatchIsRefusedAndNothingIsKept) {
  TForeignObject foreign;
  const int32_t nodes = Manager().NodeCount();
  // The casts give both elements the type IDispatch*, without which the braced list has no common
  // type for the loop to deduce.
  for (IDispatch* object : {static_cast<IDispatch*>(nullptr), static_cast<IDispatch*>(&foreign)}) {
    const VARIANT v = DispatchVariant(object);
    EXPECT_EQ(MessageOf([&] { Manager().FromVariant(v); }), kWrongVariant);
  }
  EXPECT_EQ(Manager().NodeCount(), nodes);
}

}  // namespace
}  // namespace morvanix::table_testing
