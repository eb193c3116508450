// The string encodings of the save's list fields.

#include <gmock/gmock.h>

#include "data/save_data.h"
#include "data/save_lists.h"
#include "engine_fixture.h"

namespace parkour {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// Checks the strings in which SaveData keeps its lists, both reading and appending. Plain id lists
// are separated by commas; activation codes and ad counts are records of the form "id,value;". The
// readers drop what they cannot use and log the field name with the offending piece, while the
// appenders change the string in the record they are given. Nothing here touches a file.
class SaveListsTest : public testing_support::EngineTest {};

TEST_F(SaveListsTest, IdListsDropEmptyPiecesIncludingTheTrailingSeparator) {
    SaveData save;
    save.task = "3,4,";
    save.getActor = "1,4,2";
    // Leading and doubled commas give empty pieces, which are dropped without a log line, as the
    // error count below confirms.
    save.getSkin = ",20010,,20040";
    EXPECT_THAT(ReadTaskIds(save), ElementsAre(3, 4));
    EXPECT_THAT(ReadActorIds(save), ElementsAre(1, 4, 2)) << "unlocking order kept";
    EXPECT_THAT(ReadSkinIds(save), ElementsAre(20010, 20040));
    save.task = "";
    EXPECT_THAT(ReadTaskIds(save), IsEmpty());
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(SaveListsTest, AnActivationEntryWithoutACodeIsSkipped) {
    SaveData save;
    save.activationCode = "3,K7PQ-2;4;5,ZZ9;";
    EXPECT_THAT(ReadActivationCodes(save),
                ElementsAre(ActivationEntry{3, "K7PQ-2"}, ActivationEntry{5, "ZZ9"}));
    // The piece "4" has no comma and hence no code, so it is reported; the empty piece after the
    // last semicolon is not an entry.
    EXPECT_TRUE(log.HasError({"activationCode", "'4'"}));
}

TEST_F(SaveListsTest, AdCountsAreReadInStoredOrder) {
    SaveData save;
    save.getAdTask = "2,1;3,2;";
    EXPECT_THAT(ReadAdTaskCounts(save), ElementsAre(Pair(2, 1), Pair(3, 2)));
}

TEST_F(SaveListsTest, MalformedPiecesAreSkippedAndLoggedAndTheRestIsKept) {
    SaveData save;
    save.getActor = "1,x,4,99999999999";
    // "7" lacks a count and "8,b" has one that is no number. Reading goes on after both, so 9,3 is
    // still found.
    save.getAdTask = "2,1;7;8,b;9,3;";
    EXPECT_THAT(ReadActorIds(save), ElementsAre(1, 4));
    EXPECT_THAT(ReadAdTaskCounts(save), ElementsAre(Pair(2, 1), Pair(9, 3)));
    EXPECT_TRUE(log.HasError({"getActor", "'x'"}));
    EXPECT_TRUE(log.HasError({"getActor", "'99999999999'"}));
    EXPECT_TRUE(log.HasError({"getAdTask", "'7'"}));
    EXPECT_TRUE(log.HasError({"getAdTask", "'8,b'"}));
}

TEST_F(SaveListsTest, AppendersWriteTheStoredFormsAndReadBack) {
    // A first-start record already owns actor 1 and skin 20010, which is why those ids lead the
    // lists below.
    SaveData save = FirstStartSave(20260305);
    AddActor(save, 4);
    AddSkin(save, 20040);
    AddTask(save, 3);
    AddTask(save, 4);
    EXPECT_TRUE(AddActivationCode(save, 2, "AB12"));
    WriteAdTaskCounts(save, {{5, 1}, {7, 1}});

    EXPECT_EQ(save.getActor, "1,4");
    EXPECT_EQ(save.getSkin, "20010,20040");
    // Task ids keep a trailing comma while actors and skins have none. The readers take both forms
    // because they drop empty pieces.
    EXPECT_EQ(save.task, "3,4,");
    EXPECT_EQ(save.activationCode, "2,AB12;");
    EXPECT_EQ(save.getAdTask, "5,1;7,1;");
    EXPECT_THAT(ReadAdTaskCounts(save), ElementsAre(Pair(5, 1), Pair(7, 1)));

    SaveData empty;
    AddActor(empty, 2);
    EXPECT_EQ(empty.getActor, "2") << "no leading separator on an empty list";
}

TEST_F(SaveListsTest, OnlyACodeOfOneTo64PrintableCharactersIsStored) {
    using namespace std::string_literals;
    SaveData save;
    // A comma or semicolon inside a code would split the stored record. The s suffix keeps the
    // zero byte and what follows it; a plain C string would end at "AB", which is a valid code.
    for (const std::string& code : {"A,B"s, "A;B"s, ""s, "AB\nCD"s, "AB\0CD"s, "AB CD"s, "AB\x7f"s, "代码"s,
                                    std::string(65, 'A'), std::string(8000, 'A')}) {
        EXPECT_FALSE(AddActivationCode(save, 2, code)) << code;
    }
    EXPECT_EQ(save.activationCode, "");
    EXPECT_TRUE(log.HasError({"activation code for task 2", "not stored"}));

    // These sit on the edges of what is allowed: 64 characters is the longest code, one the
    // shortest, and '!' and '~' are the first and last printable ASCII characters apart from the
    // space.
    EXPECT_TRUE(AddActivationCode(save, 3, std::string(64, '~')));
    EXPECT_TRUE(AddActivationCode(save, 4, "!"));
    EXPECT_EQ(save.activationCode, "3," + std::string(64, '~') + ";4,!;");
}

}  // namespace
}  // namespace parkour
