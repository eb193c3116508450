/*
 * Feeds malformed and well-formed JSON to the loaders of UI packages, object templates, animator
 * controllers and materials, and checks what each accepts. A table row names a loader, the text to
 * write and, for a refusal, the place the log must point at. Each loop writes the text as an
 * asset, loads it through the row's loader and then reads the shared log. The log has to be
 * cleared before a load whose errors are counted, because it gathers lines across loads.
 */
#include <gmock/gmock.h>

#include <functional>

#include "engine/animator.h"
#include "engine/material.h"
#include "ui_fixture.h"

namespace {

using testing_support::UiTest;

using DocumentFaultsTest = UiTest;

// Each kind of described file, loaded as the game loads it; true when it was accepted.
struct Kind {
    // Asset folder without a trailing slash. Loaders receive the path without an extension, while
    // the file is written with ".json" added.
    const char* folder;
    // The fixture is passed in because these constants live outside any test and have no engine,
    // packages or log of their own.
    std::function<bool(DocumentFaultsTest&, const std::string& path)> load;
};

// Builds the component "C", so each package that is meant to be accepted has to define one. A
// refused package stops at the null check and is never dereferenced.
const Kind kPackage{"Game/UI", [](DocumentFaultsTest& t, const std::string& path) {
                        const auto* package = t.packages().AddPackage(path);
                        // An accepted package must build; what was refused must not have been added.
                        return package != nullptr && t.packages().CreateObject(package->name, "C") != nullptr;
                    }};
const Kind kTemplate{"Game/Prefabs", [](DocumentFaultsTest& t, const std::string& path) {
                         return t.engine().GetTemplates().Instantiate(path) != nullptr;
                     }};
// Setting the path reports nothing by itself. Asking for the controller afterwards shows whether
// the file was accepted, as a null result means refusal.
const Kind kController{"Game/Anim", [](DocumentFaultsTest& t, const std::string& path) {
                           auto animator = t.engine().CreateObject("animated")->AddComponent<engine::Animator>();
                           animator->controller = path;
                           return animator->Controller() != nullptr;
                       }};
// Judged by the log alone, so an error left over from an earlier load would read as a refusal of
// this material.
const Kind kMaterial{"Game/Materials", [](DocumentFaultsTest& t, const std::string& path) {
                         t.context().Single<engine::MaterialLibrary>().Get(path);
                         return t.log.ErrorCount() == 0;  // a refused material still yields a white one
                     }};

// The text is pasted into the children array as it stands, so it may hold several nodes separated
// by commas. The first is always found at /components/C/children/0.
std::string Package(const std::string& node) {
    return R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [)" + node + "]}}}";
}

// A member of the wrong kind anywhere in a file is refused when the file is read, with one log line
// that names the file and the member, so that nothing read can fail when it is used later.
TEST_F(DocumentFaultsTest, AMemberOfTheWrongKindIsRefusedAtLoadWithOneLine) {
    struct Case {
        const Kind* kind;
        std::string json;
        // Where in the document the fault sits, as a JSON pointer or just the tail of one.
        const char* where;
    };
    // Some values have the right JSON type and still fail: a font size must be a whole number
    // above zero, a collider direction must be whole, and 4294967296 is 2^32, one more than 32
    // bits can hold. A bad element of "offset" is reported at the array, while one in "pages" is
    // reported at its own index. The "pages" row names a controller that is not declared, yet the
    // value's kind is what gets reported.
    const Case cases[] = {
        {&kPackage, Package(R"({"type": "text", "fontSize": "big"})"), "/components/C/children/0/fontSize"},
        {&kPackage, Package(R"({"type": "text", "fontSize": 2.5})"), "/children/0/fontSize"},
        {&kPackage, Package(R"({"type": "text", "fontSize": 0})"), "/children/0/fontSize"},
        {&kPackage, Package(R"({"type": "text", "text": 5})"), "/children/0/text"},
        {&kPackage, Package(R"({"type": "text", "align": ["left"]})"), "/children/0/align"},
        {&kPackage, Package(R"({"type": "button", "title": {"text": "Go"}})"), "/children/0/title"},
        {&kPackage, Package(R"({"type": "image", "url": 7})"), "/children/0/url"},
        {&kPackage, Package(R"({"type": "shape", "ellipse": "yes"})"), "/children/0/ellipse"},
        {&kPackage, Package(R"({"type": "list", "item": "Row", "lineGap": "wide"})"), "/children/0/lineGap"},
        {&kPackage, Package(R"({"type": "text", "pages": {"c1": ["first"]}})"), "/children/0/pages/c1/0"},
        {&kPackage, R"({"id": "abcdefgh", "name": "P", "components": {"C": {"controllers": [{"name": "c1", "pages": [0]}]}}})",
         "/components/C/controllers/0/pages/0"},
        {&kPackage, R"({"id": "abcdefgh", "name": "P", "items": {"i1": {"kind": "image", "file": 1}}})", "/items/i1/file"},
        {&kTemplate, R"({"active": "yes"})", "/active"},
        {&kTemplate, R"({"children": [{"components": [{"type": "MeshRenderer", "color": "red"}]}]})",
         "/children/0/components/0/color"},
        {&kTemplate, R"({"components": [{"type": "MeshRenderer", "enabled": 1}]})", "/components/0/enabled"},
        {&kTemplate, R"({"components": [{"type": "CapsuleCollider", "direction": 1.5}]})", "/components/0/direction"},
        {&kController, R"({"states": [{"name": "a", "loop": "yes"}]})", "/states/0/loop"},
        {&kController, R"({"states": [{"name": "a", "events": [{"time": "soon", "method": "M"}]}]})",
         "/states/0/events/0/time"},
        {&kController, R"({"parameters": [true], "states": [{"name": "a"}]})", "/parameters"},
        {&kController, R"({"parameters": {"n": 4294967296}, "states": [{"name": "a"}]})", "/parameters/n"},
        {&kMaterial, R"({"color": "red"})", "/color"},
        {&kMaterial, R"({"texture": "Game/Tex/road", "offset": [1, "0"]})", "/offset"},
    };
    // Numbers the files so that each case loads a path of its own and cannot meet the result of an
    // earlier one.
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = std::string(c.kind->folder) + "/bad" + std::to_string(n++);
        SCOPED_TRACE(path + " " + c.json);
        assets.Write(path + ".json", c.json);
        log.Clear();
        EXPECT_FALSE(c.kind->load(*this, path));
        // Exactly one line: a refusal must not set off further errors in the steps that follow it.
        EXPECT_EQ(log.ErrorCount(), 1u);
        // The first log line is printed on failure, guarded because indexing an empty log would be
        // undefined.
        EXPECT_TRUE(log.HasError({path + " is malformed: ", c.where})) << (log.lines.empty() ? "" : log.lines[0].text);
    }
    // The refused packages are all named "P", so a single lookup at the end covers every one of
    // them.
    EXPECT_EQ(packages().FindByName("P"), nullptr);
}

TEST_F(DocumentFaultsTest, ANumberBeyondTheRangeOfTheReaderIsRefusedWithOneLine) {
    for (const Kind* kind : {&kPackage, &kTemplate, &kController, &kMaterial}) {
        const std::string path = std::string(kind->folder) + "/huge";
        SCOPED_TRACE(path);
        // 1e400 is beyond the largest double, about 1.8e308, so reading stops in the JSON parser
        // before any member is examined. That is why one text serves all four kinds and the
        // message speaks of invalid JSON instead of a member.
        assets.Write(path + ".json", R"({"scale": 1e400, "states": [{"name": "a", "length": 1e400}]})");
        log.Clear();
        EXPECT_FALSE(kind->load(*this, path));
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.HasError({path, "not valid JSON", "overflow"}));
    }
}

TEST_F(DocumentFaultsTest, TheSameMembersOfTheRightKindAreAccepted) {
    // Near twins of the refused rows: "5" as a string is fine where 5 was not, and a line gap may
    // be fractional where a font size may not. The list names "C", the component it sits in, as
    // its item, and building "C" must still succeed.
    const std::pair<const Kind*, std::string> good[] = {
        {&kPackage, Package(R"({"type": "text", "fontSize": 30, "text": "5", "align": "center", "color": "#ff000080"},
                              {"type": "button", "title": "Go"}, {"type": "image", "url": "Game/Icons/coin"},
                              {"type": "shape", "ellipse": true}, {"type": "list", "item": "C", "lineGap": 2.5})")},
        {&kTemplate, R"({"active": true, "components": [{"type": "MeshRenderer", "color": [1, 0, 0, 1], "enabled": false}]})"},
        {&kController, R"({"parameters": {"n": 4}, "states": [{"name": "a", "loop": false,
                           "events": [{"time": 0.5, "method": "M"}]}]})"},
        {&kMaterial, R"({"color": [1, 0, 0, 1], "texture": "Game/Tex/road", "offset": [1, 0]})"},
    };
    int n = 0;
    for (const auto& [kind, json] : good) {
        const std::string path = std::string(kind->folder) + "/good" + std::to_string(n++);
        SCOPED_TRACE(path);
        assets.Write(path + ".json", json);
        EXPECT_TRUE(kind->load(*this, path));
    }
    // The log is not cleared between these files, so this covers all of them together.
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
