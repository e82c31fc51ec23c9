// StringListTest.cpp - TVemStringList and TOnMsgStringList, and the compare rule they use.
#include "core/StringList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/OnMsgStringList.h"
#include "core/TextCompare.h"
#include "core/Exceptions.h"
#include "support/RaisedMessage.h"

namespace ostrevin {
namespace {

using ::testing::ElementsAre;

// Copies the strings through the list's iterators so gmock matchers can check them.
std::vector<std::wstring> Items(const TVemStringList& list) {
  return std::vector<std::wstring>(list.begin(), list.end());
}

// --- The compare rule ------------------------------------------------------

TEST(CompareRuleTest, IgnoresCaseAcrossLatin1AndCyrillic) {
  EXPECT_TRUE(SameText(L"ABC", L"abc"));
  // The Latin-1 capitals À É Î Ö Þ match their lower-case forms.
  EXPECT_TRUE(SameText(L"\u00C0\u00C9\u00CE\u00D6\u00DE", L"\u00E0\u00E9\u00EE\u00F6\u00FE"));
  // ПРИВЕТ, привет
  EXPECT_TRUE(SameText(L"\u041F\u0420\u0418\u0412\u0415\u0422", L"\u043F\u0440\u0438\u0432\u0435\u0442"));
  EXPECT_TRUE(SameText(L"\u0401\u0416", L"\u0451\u0436"));  // Ё Ж
  // × and ÷ sit 0x20 apart, where a capital and its small letter would, yet are not letters, so
  // folding must keep them apart.
  EXPECT_FALSE(SameText(L"\u00D7", L"\u00F7"));             // multiplication and division signs
  EXPECT_FALSE(SameText(L"abc", L"abd"));
}

TEST(CompareRuleTest, OrdersByFoldedTextThenExactly) {
  // CompareText only folds case, so "b" and "B" are equal under it.
  EXPECT_LT(CompareText(L"a", L"B"), 0);
  EXPECT_EQ(CompareText(L"b", L"B"), 0);
  // CompareStr compares folded text first and exact code units only on a tie. So "a" sorts before
  // "B" although 'B' has the lower code unit, and "B" sorts before "b" because 0x42 < 0x61.
  EXPECT_LT(CompareStr(L"a", L"B"), 0);
  EXPECT_LT(CompareStr(L"B", L"b"), 0);
  EXPECT_EQ(CompareStr(L"b", L"b"), 0);
  EXPECT_LT(CompareText(L"ab", L"abc"), 0);
  // Folded, both strings start with the same letter, so the shorter one comes first.
  EXPECT_LT(CompareText(L"\u0436", L"\u0416\u0430"), 0);  // Cyrillic zhe: equal letters, then the shorter first
  // Order goes by code unit: z is 0x7A and é is 0xE9.
  EXPECT_LT(CompareText(L"z", L"\u00E9"), 0);                // by code unit, not by alphabet
  // CompareByCase behaves as CompareStr with true and as CompareText with false, as these two
  // calls show.
  EXPECT_LT(CompareByCase(L"B", L"b", true), 0);
  EXPECT_EQ(CompareByCase(L"B", L"b", false), 0);
}

// --- Construction and basic access -----------------------------------------

TEST(VemStringListTest, DefaultsOfAnEmptyList) {
  TVemStringList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Sorted());
  // Duplicates only takes effect on a sorted list, so this default does not thin an unsorted one.
  EXPECT_EQ(list.Duplicates(), TDuplicates::Ignore);
  EXPECT_FALSE(list.CaseSensitive());
  // The default line break is CR LF, which Text and SetText use.
  EXPECT_EQ(list.LineBreak(), L"\r\n");
  EXPECT_EQ(list.NameValueSeparator(), L'=');
  EXPECT_EQ(list.Delimiter(), L',');
  EXPECT_EQ(list.QuoteChar(), L'"');
  EXPECT_FALSE(list.StrictDelimiter());
  EXPECT_EQ(list.Encoding(), TextEncoding::None);
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(list.Text(), L"");
}

TEST(VemStringListTest, CreateFromValuesAddsThemInOrder) {
  // An unsorted list keeps duplicates and the given order, even with the default Ignore.
  TVemStringList list{L"b", L"a", L"b"};
  EXPECT_THAT(Items(list), ElementsAre(L"b", L"a", L"b"));
  TVemStringList fromVector(std::vector<std::wstring>{L"x", L"y"});
  EXPECT_THAT(Items(fromVector), ElementsAre(L"x", L"y"));
}

TEST(VemStringListTest, CreateWithAnEmptyArrayGivesAnEmptyList) {
  TVemStringList fromVector(std::vector<std::wstring>{});
  EXPECT_EQ(fromVector.Count(), 0);
  TVemStringList fromList(std::initializer_list<std::wstring>{});
  EXPECT_EQ(fromList.Count(), 0);
}

TEST(VemStringListTest, StringsAndObjects) {
  int one = 1, two = 2;
  TVemStringList list;
  // Add and AddObject return the index of the new item; a plain Add leaves its object null.
  EXPECT_EQ(list.AddObject(L"a", &one), 0);
  EXPECT_EQ(list.Add(L"b"), 1);
  EXPECT_EQ(list.Objects(0), &one);
  EXPECT_EQ(list.Objects(1), nullptr);
  list.SetObjects(1, &two);
  list.SetStrings(0, L"A");
  EXPECT_EQ(list.Strings(0), L"A");
  EXPECT_EQ(list[1], L"b");
  EXPECT_EQ(list.Objects(1), &two);
  EXPECT_EQ(list.IndexOfObject(&two), 1);
  // No item holds a null object now, so a search for null finds nothing.
  EXPECT_EQ(list.IndexOfObject(nullptr), -1);
}

TEST(VemStringListTest, IndexOutOfBoundsRaisesWithTheIndex) {
  TVemStringList list{L"a", L"b"};
  // The error message carries the bad index, negative ones too.
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { (void)list.Strings(2); }), L"List index out of bounds (2)");
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { (void)list.Strings(-1); }), L"List index out of bounds (-1)");
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.SetStrings(5, L"x"); }), L"List index out of bounds (5)");
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { (void)list.Objects(2); }), L"List index out of bounds (2)");
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.SetObjects(-3, nullptr); }), L"List index out of bounds (-3)");
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.Delete(2); }), L"List index out of bounds (2)");
  // Insert accepts indexes up to Count, so 3 is out of range on a two-item list.
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.Insert(3, L"x"); }), L"List index out of bounds (3)");
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { (void)list.Names(2); }), L"List index out of bounds (2)");
  // Reading index 0 of an empty list raises as well.
  EXPECT_EQ(RaisedMessage<EStringListError>([] { (void)TVemStringList().Strings(0); }), L"List index out of bounds (0)");
  // The failed calls left the list unchanged.
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
}

TEST(VemStringListTest, InsertDeleteClear) {
  TVemStringList list{L"a", L"c"};
  list.Insert(1, L"b");
  // Inserting at Count appends.
  list.Insert(3, L"d");  // at Count: appends
  list.Insert(0, L"0");
  EXPECT_THAT(Items(list), ElementsAre(L"0", L"a", L"b", L"c", L"d"));
  list.Delete(0);
  // After the first Delete the list is a, b, c, d, so index 3 is "d".
  list.Delete(3);
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clearing an empty list is allowed and changes nothing.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(VemStringListTest, InsertOnSortedListIsNotAllowed) {
  TVemStringList list{L"b", L"a"};
  list.SetSorted(true);
  // Insert and SetStrings would place text regardless of sort order, so a sorted list rejects
  // them.
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.Insert(0, L"c"); }), L"Operation not allowed on sorted list");
  // The sorted check comes before the index check.
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.Insert(9, L"c"); }), L"Operation not allowed on sorted list");
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.SetStrings(0, L"c"); }), L"Operation not allowed on sorted list");
  // Setting Sorted already reordered the list to a, b, and the rejected calls changed nothing.
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
  // Objects may still be set.
  int x = 0;
  // Objects do not affect order, so setting them stays allowed.
  list.SetObjects(0, &x);
  EXPECT_EQ(list.Objects(0), &x);
}

TEST(VemStringListTest, EnumerationYieldsTheStringsInOrder) {
  TVemStringList list{L"one", L"two", L"three"};
  std::wstring seen;
  for (const std::wstring& s : list) seen += s + L";";
  EXPECT_EQ(seen, L"one;two;three;");
  for (const std::wstring& s : TVemStringList()) ADD_FAILURE() << "empty list yielded " << WideToUtf8(s);
  // The iterator must be random access, so standard algorithms can jump to any position in the
  // list.
  static_assert(std::random_access_iterator<TVemStringList::const_iterator>);
}

// --- Sorting, searching and duplicates -------------------------------------

TEST(VemStringListTest, SettingSortedSortsByTheCompareRule) {
  TVemStringList list{L"c", L"B", L"a", L"b"};
  // The case-insensitive sort is stable, so "B" keeps its input place before "b".
  list.SetSorted(true);
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"B", L"b", L"c"));  // stable among equal ones
  // Add on a sorted list inserts by the rule and returns that place: "Ab" folds to "ab", which
  // goes after "a" and before "B".
  EXPECT_EQ(list.Add(L"Ab"), 1);
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"Ab", L"B", L"b", L"c"));
  list.SetSorted(false);
  // Once the list is unsorted again, Add appends at the end, index 5.
  EXPECT_EQ(list.Add(L"0"), 5);
}

TEST(VemStringListTest, SortOfAnUnsortedList) {
  TVemStringList list{L"\u0431", L"\u0410", L"z", L"\u00C9", L"e"};  // б А z É e
  // Sort orders the items once and leaves Sorted false. Folded, É becomes é (0xE9) and А becomes а
  // (0x430), so code-unit order is e, z, É, А, б.
  list.Sort();
  EXPECT_FALSE(list.Sorted());
  EXPECT_THAT(Items(list), ElementsAre(L"e", L"z", L"\u00C9", L"\u0410", L"\u0431"));
}

TEST(VemStringListTest, CaseSensitiveChangeResortsASortedList) {
  TVemStringList list{L"b", L"B", L"a", L"A"};
  list.SetSorted(true);
  // Among equal letters the input order holds: "b" came before "B" and "a" before "A".
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"A", L"b", L"B"));
  // Turning on case sensitivity resorts by CompareStr, which puts the capital first within each
  // letter.
  list.SetCaseSensitive(true);
  EXPECT_THAT(Items(list), ElementsAre(L"A", L"a", L"B", L"b"));
}

TEST(VemStringListTest, DuplicatesIgnoreReturnsTheExistingIndex) {
  TVemStringList list{L"b", L"a"};
  list.SetSorted(true);
  // Ignore returns 1, the index of the existing equal item "b", and adds nothing.
  EXPECT_EQ(list.Add(L"B"), 1);
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
}

TEST(VemStringListTest, DuplicatesAcceptInsertsBeforeTheEqualOnes) {
  TVemStringList list{L"b", L"a"};
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::Accept);
  // With Accept a new item goes before its equals: "B" lands at 1 ahead of "b", then "b" lands at
  // 1 ahead of "B".
  EXPECT_EQ(list.Add(L"B"), 1);
  EXPECT_EQ(list.Add(L"b"), 1);
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"B", L"b"));
}

TEST(VemStringListTest, DuplicatesErrorRaises) {
  TVemStringList list{L"b", L"a"};
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::Error);
  // Under the case-insensitive rule "A" equals "a", so Error raises.
  EXPECT_EQ(RaisedMessage<EStringListError>([&] { list.Add(L"A"); }), L"String list does not allow duplicates");
  EXPECT_EQ(list.Add(L"c"), 2);
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
  // With CaseSensitive, "A" is no duplicate of "a".
  list.SetCaseSensitive(true);
  // Case-sensitively "A" sorts before "a", at index 0.
  EXPECT_EQ(list.Add(L"A"), 0);
}

TEST(VemStringListTest, DuplicatesDoNotMatterOnAnUnsortedList) {
  TVemStringList list{L"a"};
  list.SetDuplicates(TDuplicates::Error);
  // Duplicates is consulted only on sorted lists.
  EXPECT_EQ(list.Add(L"a"), 1);
  EXPECT_EQ(list.Count(), 2);
}

TEST(VemStringListTest, FindWithDuplicatesGivesTheFirstEqualItem) {
  TVemStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::Accept);
  // Each Add goes before its equals, which gives a, b, B, b, c, d.
  for (const wchar_t* s : {L"c", L"a", L"b", L"B", L"b", L"d"}) list.Add(s);
  int index = -1;
  EXPECT_TRUE(list.Find(L"b", index));
  // Find reports the first of the equal items.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.IndexOf(L"B"), 1);
  EXPECT_FALSE(list.Find(L"bb", index));
  // When nothing matches, index is the insertion point; after all three b's and before c, that is
  // 4.
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(list.Find(L"0", index));
  // Below the first item the insertion point is 0, and above the last it is Count.
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(list.Find(L"e", index));
  EXPECT_EQ(index, list.Count());
  EXPECT_EQ(list.IndexOf(L"e"), -1);
}

TEST(VemStringListTest, FindOnAnEmptyList) {
  TVemStringList list;
  list.SetSorted(true);
  int index = -1;
  EXPECT_FALSE(list.Find(L"a", index));
  // On an empty list the insertion point is 0.
  EXPECT_EQ(index, 0);
}

TEST(VemStringListTest, IndexOfUsesTheCompareRule) {
  TVemStringList list{L"x", L"Abc", L"abc"};
  // Unsorted, IndexOf searches in order and returns the first match under the rule, "Abc" before
  // "abc".
  EXPECT_EQ(list.IndexOf(L"ABC"), 1);
  EXPECT_EQ(list.IndexOf(L"q"), -1);
  list.SetCaseSensitive(true);
  // Once case-sensitive, only an exact match counts.
  EXPECT_EQ(list.IndexOf(L"abc"), 2);
  EXPECT_EQ(list.IndexOf(L"ABC"), -1);
  TVemStringList cyrillic{L"\u0416\u0443\u043A"};  // Жук
  // Case folding covers Cyrillic here too.
  EXPECT_EQ(cyrillic.IndexOf(L"\u0436\u0423\u041A"), 0);
}

// --- Names and values -------------------------------------------------------

TEST(VemStringListTest, NamesAndValues) {
  TVemStringList list{L"Name=1", L"Other=a=b", L"NoSeparator", L"=x", L"Empty="};
  // The name is the text before the first separator, so "Other=a=b" has the name Other and the
  // value a=b.
  EXPECT_EQ(list.Names(0), L"Name");
  EXPECT_EQ(list.Names(1), L"Other");
  // With no separator the name is empty, and it is also empty for "=x".
  EXPECT_EQ(list.Names(2), L"");
  EXPECT_EQ(list.Names(3), L"");
  EXPECT_EQ(list.ValueFromIndex(1), L"a=b");
  EXPECT_EQ(list.ValueFromIndex(2), L"");
  // Values looks names up case-insensitively.
  EXPECT_EQ(list.Values(L"name"), L"1");
  EXPECT_EQ(list.Values(L"OTHER"), L"a=b");
  EXPECT_EQ(list.Values(L"Empty"), L"");
  // An empty name finds "=x".
  EXPECT_EQ(list.Values(L""), L"x");
  EXPECT_EQ(list.Values(L"NoSeparator"), L"");
  // An item without the separator has no name, so IndexOfName never matches it, not even on its
  // whole text.
  EXPECT_EQ(list.IndexOfName(L"NoSeparator"), -1);
  // A name must match in full; a prefix is not enough.
  EXPECT_EQ(list.IndexOfName(L"Nam"), -1);
  EXPECT_EQ(list.IndexOfName(L"EMPTY"), 4);
}

TEST(VemStringListTest, OtherNameValueSeparator) {
  TVemStringList list{L"a:1", L"b=2"};
  list.SetNameValueSeparator(L':');
  EXPECT_EQ(list.Values(L"A"), L"1");
  // Once the separator is ':', "b=2" has no name at all.
  EXPECT_EQ(list.IndexOfName(L"b"), -1);
  // A missing name is appended as name, separator and value.
  list.SetValues(L"c", L"3");
  EXPECT_EQ(list.Strings(2), L"c:3");
}

TEST(VemStringListTest, SettingValues) {
  TVemStringList list{L"Name=1", L"Other=2"};
  // The whole item is rebuilt, so it takes the name's casing as given here.
  list.SetValues(L"NAME", L"10");  // replaced in place, with the given name
  list.SetValues(L"New", L"3");    // added
  EXPECT_THAT(Items(list), ElementsAre(L"NAME=10", L"Other=2", L"New=3"));
  // An empty value deletes the item; a missing name with an empty value does nothing.
  list.SetValues(L"other", L"");   // an empty value deletes
  list.SetValues(L"Missing", L"");  // nothing to delete
  EXPECT_THAT(Items(list), ElementsAre(L"NAME=10", L"New=3"));
}

TEST(VemStringListTest, SettingValuesOnASortedList) {
  TVemStringList list{L"b=2", L"a=1"};
  list.SetSorted(true);
  // On a sorted list an existing name is replaced where it stands, and new ones go where the order
  // puts them: '0' sorts before 'a'.
  list.SetValues(L"A", L"9");
  list.SetValues(L"c", L"3");
  list.SetValues(L"0", L"x");
  EXPECT_THAT(Items(list), ElementsAre(L"0=x", L"A=9", L"b=2", L"c=3"));
  // Deleting through an empty value also works on a sorted list.
  list.SetValues(L"B", L"");
  EXPECT_THAT(Items(list), ElementsAre(L"0=x", L"A=9", L"c=3"));
}

TEST(VemStringListTest, SortedIndexOfNameIgnoresCase) {
  TVemStringList list{L"Other=2", L"Name=1"};
  list.SetSorted(true);
  EXPECT_THAT(Items(list), ElementsAre(L"Name=1", L"Other=2"));
  // A sorted list finds names under the case-insensitive compare rule, whatever the casing of the
  // name asked for.
  EXPECT_EQ(list.IndexOfName(L"name"), 0);
  EXPECT_EQ(list.IndexOfName(L"NAME"), 0);
  EXPECT_EQ(list.IndexOfName(L"Name"), 0);
  EXPECT_EQ(list.IndexOfName(L"Nam"), -1);
  // Neither a shorter nor a longer name matches.
  EXPECT_EQ(list.IndexOfName(L"Names"), -1);
  EXPECT_EQ(list.IndexOfName(L"other"), 1);
  // Names beyond either end of the list give -1.
  EXPECT_EQ(list.IndexOfName(L"Zzz"), -1);  // past the end
  EXPECT_EQ(list.IndexOfName(L"A"), -1);    // before the first, which differs
  EXPECT_EQ(list.Values(L"oTHER"), L"2");
}

TEST(VemStringListTest, SortedIndexOfNameCaseSensitive) {
  TVemStringList list{L"Other=2", L"Name=1"};
  list.SetSorted(true);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOfName(L"Name"), 0);
  EXPECT_EQ(list.IndexOfName(L"name"), -1);
  EXPECT_EQ(list.IndexOfName(L"Other"), 1);
  EXPECT_EQ(list.IndexOfName(L"OTHER"), -1);
}

TEST(VemStringListTest, SortedIndexOfNameDecidesByThePrefixOfTheFoundItem) {
  // "Name" without separator sorts before "Name=" and is never a name.
  TVemStringList list{L"Name", L"Name=", L"Namex=1"};
  list.SetSorted(true);
  // Sorted, the list is Name, Name=, Namex=1, since '=' (0x3D) comes before 'x'. "Name" has no
  // separator and must be passed over; "Name=" matches and has an empty value.
  EXPECT_EQ(list.IndexOfName(L"name"), 1);
  EXPECT_EQ(list.Values(L"name"), L"");
  EXPECT_EQ(list.IndexOfName(L"NAMEX"), 2);
  EXPECT_EQ(list.Values(L"NAMEX"), L"1");
}

// --- Text -------------------------------------------------------------------

TEST(VemStringListTest, TextEndsEveryItemWithTheLineBreak) {
  // Each item, the last included, is followed by the line break. An empty list gives empty text,
  // and a single empty item gives a lone break.
  EXPECT_EQ((TVemStringList{L"a", L"b"}).Text(), L"a\r\nb\r\n");
  EXPECT_EQ((TVemStringList{L""}).Text(), L"\r\n");
  EXPECT_EQ(TVemStringList().Text(), L"");
  TVemStringList list{L"a", L"b"};
  // The line break may be any string.
  list.SetLineBreak(L"|");
  EXPECT_EQ(list.Text(), L"a|b|");
}

TEST(VemStringListTest, SetTextSplitsAtCrLfLoneCrAndLoneLf) {
  TVemStringList list;
  // CR LF counts as one break and a lone CR or LF as one each; a break at the end adds no empty
  // item.
  list.SetText(L"a\rb\nc\r\n");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
  list.SetText(L"a\r\n\r\n");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L""));
  // LF followed by CR is not a pair, so it makes two breaks with an empty item between them.
  list.SetText(L"a\n\rb");  // LF then CR are two breaks
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"", L"b"));
  // A break at the start gives an empty first item.
  list.SetText(L"\r\nx");
  EXPECT_THAT(Items(list), ElementsAre(L"", L"x"));
  list.SetText(L"last");
  EXPECT_THAT(Items(list), ElementsAre(L"last"));
  list.SetText(L"");
  EXPECT_EQ(list.Count(), 0);
  // A lone break gives one empty item, while empty text gives none.
  list.SetText(L"\r\n");
  EXPECT_THAT(Items(list), ElementsAre(L""));
}

TEST(VemStringListTest, SetTextKeepsNulCharacters) {
  TVemStringList list;
  // The length is given so that the NUL stays inside the string.
  list.SetText(std::wstring(L"a\0b\r\nc", 6));
  EXPECT_THAT(Items(list), ElementsAre(std::wstring(L"a\0b", 3), L"c"));
}

TEST(VemStringListTest, SetTextWithAnotherLineBreakSplitsOnlyAtIt) {
  TVemStringList list;
  list.SetLineBreak(L"\n");
  // With another line break set, only that exact string splits; CR and CR LF stay inside the
  // items.
  list.SetText(L"a\r\nb\rc\n");
  EXPECT_THAT(Items(list), ElementsAre(L"a\r", L"b\rc"));
  list.SetLineBreak(L"<>");
  list.SetText(L"x<>y<<>>z<>");
  // "<<>>" splits at its inner "<>", which leaves "y<" and ">z".
  EXPECT_THAT(Items(list), ElementsAre(L"x", L"y<", L">z"));
  list.SetText(L"<><>");
  EXPECT_THAT(Items(list), ElementsAre(L"", L""));
  // An empty line break splits nothing.
  list.SetLineBreak(L"");
  list.SetText(L"whole\r\ntext");
  EXPECT_THAT(Items(list), ElementsAre(L"whole\r\ntext"));
}

TEST(VemStringListTest, SetTextOnASortedList) {
  TVemStringList list;
  list.SetSorted(true);
  // Items go in through Add, so the sort order and Ignore apply: "B" equals "b" and is dropped.
  list.SetText(L"b\r\na\r\nB\r\n");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
}

TEST(VemStringListTest, SetTextClosesTheUpdateBracketWhenAddRaises) {
  TVemStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::Error);
  // The second "a" is a duplicate under Error, so Add raises partway through.
  EXPECT_THROW(list.SetText(L"a\r\na\r\n"), EStringListError);
  // The update bracket must close even so, or later notifications would stay held back.
  EXPECT_EQ(list.UpdateCount(), 0);
}

// --- CommaText --------------------------------------------------------------

TEST(VemStringListTest, CommaTextQuotesWhereNeeded) {
  // Items containing a blank go in quotes.
  EXPECT_EQ((TVemStringList{L"a b", L"c"}).CommaText(), L"\"a b\",c");
  // A single empty item is quoted, so its text differs from that of an empty list.
  EXPECT_EQ((TVemStringList{L""}).CommaText(), L"\"\"");
  EXPECT_EQ(TVemStringList().CommaText(), L"");
  // An empty item among others is left as nothing between two delimiters.
  EXPECT_EQ((TVemStringList{L"a", L"", L"b"}).CommaText(), L"a,,b");
  EXPECT_EQ((TVemStringList{L"", L""}).CommaText(), L",");
  // A quote inside an item is doubled, and an item containing the delimiter is quoted.
  EXPECT_EQ((TVemStringList{L"say \"hi\"", L"x,y"}).CommaText(), L"\"say \"\"hi\"\"\",\"x,y\"");
  // Control characters such as tab and 0x01 force quotes; a non-ASCII letter does not.
  EXPECT_EQ((TVemStringList{L"tab\there", L"\x01"}).CommaText(), L"\"tab\there\",\"\x01\"");
  EXPECT_EQ((TVemStringList{L"\u00E9t\u00E9"}).CommaText(), L"\u00E9t\u00E9");
}

TEST(VemStringListTest, CommaTextWithStrictDelimiterQuotesOnlyQuotesAndDelimiters) {
  TVemStringList list{L"a b", L"c;d", L"e\"f"};
  list.SetStrictDelimiter(true);
  // With StrictDelimiter only items holding the quote character or the delimiter are quoted;
  // blanks no longer count.
  EXPECT_EQ(list.CommaText(), L"a b,c;d,\"e\"\"f\"");
  list.SetDelimiter(L';');
  list.SetQuoteChar(L'\'');
  // Quoting follows the current delimiter and quote character: "c;d" now needs quotes and "e\"f"
  // does not.
  EXPECT_EQ(list.CommaText(), L"a b;'c;d';e\"f");
}

TEST(VemStringListTest, SetCommaTextSplitsAtDelimitersAndSpaces) {
  TVemStringList list;
  // Without StrictDelimiter a blank also ends an item, and blanks around items are skipped.
  list.SetCommaText(L".doc, .pdf");
  EXPECT_THAT(Items(list), ElementsAre(L".doc", L".pdf"));
  list.SetCommaText(L"a b,c");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
  // Tabs count as blanks.
  list.SetCommaText(L"  a ,\t b  ");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
  list.SetCommaText(L"");
  EXPECT_EQ(list.Count(), 0);
  // Text of blanks only gives no items.
  list.SetCommaText(L"   ");
  EXPECT_EQ(list.Count(), 0);
}

TEST(VemStringListTest, SetCommaTextQuotedItems) {
  TVemStringList list;
  list.SetCommaText(L"\"a b\",c");
  EXPECT_THAT(Items(list), ElementsAre(L"a b", L"c"));
  list.SetCommaText(L"\"say \"\"hi\"\"\",\"x,y\"");
  EXPECT_THAT(Items(list), ElementsAre(L"say \"hi\"", L"x,y"));
  list.SetCommaText(L"\"\"");
  EXPECT_THAT(Items(list), ElementsAre(L""));
  // An unterminated quote takes the rest of the text.
  list.SetCommaText(L"\"unterminated, still");
  EXPECT_THAT(Items(list), ElementsAre(L"unterminated, still"));
  // After a closing quote the next character starts a new item, even without a delimiter.
  list.SetCommaText(L"\"a\"b,c");  // text after the closing quote is the next item
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b", L"c"));
  // A quote in the middle of an unquoted item stays as text.
  list.SetCommaText(L"x\"y,z");  // a quote inside an unquoted item is text
  EXPECT_THAT(Items(list), ElementsAre(L"x\"y", L"z"));
}

TEST(VemStringListTest, SetCommaTextEmptyItemsAndTrailingDelimiter) {
  TVemStringList list;
  list.SetCommaText(L"a,,b");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"", L"b"));
  list.SetCommaText(L",a");
  EXPECT_THAT(Items(list), ElementsAre(L"", L"a"));
  list.SetCommaText(L"a,");  // a delimiter at the very end adds one empty item
  EXPECT_THAT(Items(list), ElementsAre(L"a", L""));
  list.SetCommaText(L"a, ");  // but not when blanks follow it
  EXPECT_THAT(Items(list), ElementsAre(L"a"));
  // A lone delimiter gives two empty items.
  list.SetCommaText(L",");
  EXPECT_THAT(Items(list), ElementsAre(L"", L""));
  // Each trailing delimiter with nothing after it adds one empty item.
  list.SetCommaText(L"a,,");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"", L""));
}

TEST(VemStringListTest, SetCommaTextWithStrictDelimiter) {
  TVemStringList list;
  list.SetStrictDelimiter(true);
  // With StrictDelimiter blanks belong to the items and only the delimiter splits.
  list.SetCommaText(L" a b , c");
  EXPECT_THAT(Items(list), ElementsAre(L" a b ", L" c"));
  list.SetCommaText(L"a, ");
  // So a delimiter followed by one blank gives an item holding that blank.
  EXPECT_THAT(Items(list), ElementsAre(L"a", L" "));
  list.SetCommaText(L"a,");
  EXPECT_THAT(Items(list), ElementsAre(L"a", L""));
  list.SetCommaText(L"\"q,1\" ,x");  // after a quoted item nothing is skipped
  EXPECT_THAT(Items(list), ElementsAre(L"q,1", L" ", L"x"));
  list.SetDelimiter(L';');
  // Only the current delimiter splits; once it is ';', commas are plain text.
  list.SetCommaText(L"a,b;c d");
  EXPECT_THAT(Items(list), ElementsAre(L"a,b", L"c d"));
}

TEST(VemStringListTest, SetCommaTextWithOtherQuoteAndDelimiter) {
  TVemStringList list;
  list.SetDelimiter(L'|');
  list.SetQuoteChar(L'\'');
  // A doubled quote character inside a quoted item stands for one, and a double quote is plain
  // text here.
  list.SetCommaText(L"'a|b'|'it''s'|\"x\"");
  EXPECT_THAT(Items(list), ElementsAre(L"a|b", L"it's", L"\"x\""));
}

TEST(VemStringListTest, SetCommaTextEndsAtNul) {
  TVemStringList list;
  // Parsing stops at the NUL, so "c" and "d" are lost.
  list.SetCommaText(std::wstring(L"a,b\0c,d", 7));
  EXPECT_THAT(Items(list), ElementsAre(L"a", L"b"));
}

TEST(VemStringListTest, CommaTextRoundTrips) {
  // These items cover each case that needs quoting: a blank, an empty item, a quote, a delimiter
  // and a leading blank.
  const TVemStringList original{L"plain", L"with space", L"", L"quote\"d", L"comma,", L" lead", L"\u0416"};
  TVemStringList copy;
  // CommaText read back through SetCommaText must give the same strings.
  copy.SetCommaText(original.CommaText());
  EXPECT_TRUE(copy.Equals(original));
  TVemStringList strict = original;
  strict.SetStrictDelimiter(true);
  TVemStringList strictCopy;
  // Both sides of the strict round trip need StrictDelimiter, since the strict text leaves blanks
  // unquoted.
  strictCopy.SetStrictDelimiter(true);
  strictCopy.SetCommaText(strict.CommaText());
  EXPECT_TRUE(strictCopy.Equals(original));
}

// --- Notification -------------------------------------------------------------

TEST(VemStringListTest, ChangesNotifyBeforeAndAfter) {
  TVemStringList list;
  std::vector<std::wstring> log;
  // OnChanging sees the count before the change, and OnChange sees the count after it.
  list.SetOnChanging([&](TVemStringList& sender) { log.push_back(L"changing " + std::to_wstring(sender.Count())); });
  list.SetOnChange([&](TVemStringList& sender) { log.push_back(L"change " + std::to_wstring(sender.Count())); });
  list.Add(L"a");
  list.Delete(0);
  list.Clear();  // empty: nothing to tell
  // Clear on an empty list sends neither event.
  EXPECT_THAT(log, ElementsAre(L"changing 0", L"change 1", L"changing 1", L"change 0"));
}

TEST(VemStringListTest, UpdateBracketHoldsNotificationsBack) {
  TVemStringList list;
  int changing = 0, changed = 0;
  list.SetOnChanging([&](TVemStringList&) { ++changing; });
  list.SetOnChange([&](TVemStringList&) { ++changed; });
  // Update brackets nest, and events wait until the count falls back to zero.
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add(L"a");
  list.Add(L"b");
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 1);
  EXPECT_EQ(changed, 0);
  list.EndUpdate();
  // The two Adds inside the bracket produce a single pair of events.
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  // SetText and SetCommaText each bracket their adds, giving one pair of events apiece.
  list.SetText(L"x\r\ny\r\nz");  // one bracket
  list.SetCommaText(L"p,q");     // one bracket
  EXPECT_EQ(changing, 3);
  EXPECT_EQ(changed, 3);
  // An EndUpdate without an open bracket raises.
  EXPECT_THROW(list.EndUpdate(), EVemInternalError);
}

TEST(VemStringListTest, IgnoredDuplicateDoesNotNotify) {
  TVemStringList list{L"a"};
  list.SetSorted(true);
  int changed = 0;
  list.SetOnChange([&](TVemStringList&) { ++changed; });
  // An Add dropped as a duplicate changes nothing, so no event fires.
  list.Add(L"A");
  EXPECT_EQ(changed, 0);
}

// --- Assign, Equals and copies --------------------------------------------------

TEST(VemStringListTest, AssignCopiesItemsAndProperties) {
  int object = 0;
  TVemStringList source;
  source.SetCaseSensitive(true);
  source.SetDuplicates(TDuplicates::Accept);
  source.AddObject(L"b", &object);
  source.Add(L"a");
  // Sorting with CaseSensitive puts "a" before "b", and the object moves with "b".
  source.SetSorted(true);
  source.SetLineBreak(L"\n");
  source.SetNameValueSeparator(L':');
  source.SetDelimiter(L';');
  source.SetQuoteChar(L'\'');
  source.SetStrictDelimiter(true);
  source.SetEncoding(TextEncoding::Utf8);

  TVemStringList target{L"old"};
  // Assign replaces the old items and copies the objects and every property listed above.
  target.Assign(source);
  EXPECT_THAT(Items(target), ElementsAre(L"a", L"b"));
  EXPECT_EQ(target.Objects(1), &object);
  EXPECT_TRUE(target.Sorted());
  EXPECT_TRUE(target.CaseSensitive());
  EXPECT_EQ(target.Duplicates(), TDuplicates::Accept);
  EXPECT_EQ(target.LineBreak(), L"\n");
  EXPECT_EQ(target.NameValueSeparator(), L':');
  EXPECT_EQ(target.Delimiter(), L';');
  EXPECT_EQ(target.QuoteChar(), L'\'');
  EXPECT_TRUE(target.StrictDelimiter());
  EXPECT_EQ(target.Encoding(), TextEncoding::Utf8);
}

TEST(VemStringListTest, AssignKeepsTheOrderOfTheSourceWithoutResorting) {
  TVemStringList source{L"b", L"a", L"b"};
  TVemStringList target;
  target.SetSorted(true);
  // The target takes the source's Sorted flag, false, and its exact order, duplicates included.
  target.Assign(source);
  EXPECT_FALSE(target.Sorted());
  EXPECT_THAT(Items(target), ElementsAre(L"b", L"a", L"b"));
}

TEST(VemStringListTest, AssignNotifiesOnceAndToItselfDoesNothing) {
  TVemStringList list{L"a"};
  int changed = 0;
  list.SetOnChange([&](TVemStringList&) { ++changed; });
  // Assigning a list to itself does nothing and sends no event.
  list.Assign(list);
  EXPECT_THAT(Items(list), ElementsAre(L"a"));
  EXPECT_EQ(changed, 0);
  list.Assign(TVemStringList{L"x", L"y"});
  // An Assign from another list sends one change event, not one per item.
  EXPECT_EQ(changed, 1);
}

TEST(VemStringListTest, EqualsComparesStringsExactly) {
  int object = 0;
  TVemStringList a{L"x", L"Y"};
  TVemStringList b{L"x", L"Y"};
  EXPECT_TRUE(a.Equals(b));
  b.SetObjects(0, &object);  // objects do not count
  b.SetCaseSensitive(true);  // nor do properties
  EXPECT_TRUE(a.Equals(b));
  // Equals compares the strings case-sensitively, in order and in number.
  EXPECT_FALSE(a.Equals(TVemStringList{L"x", L"y"}));
  EXPECT_FALSE(a.Equals(TVemStringList{L"Y", L"x"}));
  EXPECT_FALSE(a.Equals(TVemStringList{L"x"}));
  // Two empty lists are equal.
  EXPECT_TRUE(TVemStringList().Equals(TVemStringList(std::vector<std::wstring>{})));
}

TEST(VemStringListTest, CopiesDoNotCarryHandlers) {
  TVemStringList list{L"a"};
  int changed = 0;
  list.SetOnChange([&](TVemStringList&) { ++changed; });
  list.SetSorted(true);
  // A copy keeps the items and properties such as Sorted but not the event handlers, and each list
  // changes on its own afterwards.
  TVemStringList copy = list;
  copy.Add(L"b");
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(copy.Sorted());
  EXPECT_FALSE(static_cast<bool>(copy.OnChange()));
  EXPECT_THAT(Items(copy), ElementsAre(L"a", L"b"));
  EXPECT_THAT(Items(list), ElementsAre(L"a"));
}

TEST(VemStringListTest, AddStringsAddsEachItem) {
  int object = 0;
  TVemStringList source;
  source.AddObject(L"b", &object);
  source.Add(L"a");
  TVemStringList target{L"c"};
  target.SetSorted(true);
  // AddStrings adds each item with its object through Add, so a sorted target places them in
  // order.
  target.AddStrings(source);
  EXPECT_THAT(Items(target), ElementsAre(L"a", L"b", L"c"));
  EXPECT_EQ(target.Objects(1), &object);
  TVemStringList self{L"x"};
  // Adding a list to itself copies the items it had when the call began, once.
  self.AddStrings(self);
  EXPECT_THAT(Items(self), ElementsAre(L"x", L"x"));
}

// --- TOnMsgStringList ---------------------------------------------------------

TEST(OnMsgStringListTest, OnMsgAddsTheLine) {
  TOnMsgStringList list;
  list.OnMsg(L"first");
  // An empty line is kept too.
  list.OnMsg(L"");
  EXPECT_THAT(Items(list), ElementsAre(L"first", L""));
}

TEST(OnMsgStringListTest, CallbackIsBoundToTheList) {
  TOnMsgStringList list;
  // The callback adds to this list and can be handed to code that only knows TOnMsgEvent.
  TOnMsgEvent callback = list.OnMsgCallback();
  auto produce = [](const TOnMsgEvent& onLine) {
    for (const wchar_t* line : {L"one", L"two"})
      if (onLine) onLine(line);
  };
  produce(callback);
  EXPECT_THAT(Items(list), ElementsAre(L"one", L"two"));
  EXPECT_EQ(list.Text(), L"one\r\ntwo\r\n");
  // TOnMsgStringList derives from TVemStringList, so the base interface sees the same items.
  TVemStringList& base = list;  // it is a TVemStringList
  EXPECT_EQ(base.Count(), 2);
}

}  // namespace
}  // namespace ostrevin
