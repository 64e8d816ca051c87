/*
 * Runs the content loader on small JSON files and checks either the nodes it builds or the error
 * it raises. A test writes its files with Write, calls Start, and then reaches the loader through
 * Scene, Resources or engine->Content(). A table of bad files shares one test body, which expects
 * a ContentError whose message is a single line naming the place in the file. The last tests
 * register art sources, template sources and generators through ContentHooks, and check what those
 * supply and when the art sources are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/content_library.h"
#include "engine_fixture.h"
#include "platform/content_hooks.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy::test {
namespace {

class ContentTest : public EngineTest {};

// A button's target may name a node from another root: "@Main Camera" is resolved to the camera
// node itself, and an inactive node such as Play still gets its components and references.
TEST_F(ContentTest, SceneBuildsNodesComponentsAndReferences) {
    Write("art/ui.json", R"({"ui/panel": {"units": [1, 1], "layers": []}})");
    Write("scenes/Home.json", R"({"nodes": [
      {"name": "Main Camera", "tag": "MainCamera"},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "BlockAll", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                            {"type": "Image", "sprite": "ui/panel", "color": "#00000000"},
                                            {"type": "CanvasGroup", "blocksRaycasts": false}]},
        {"name": "Play", "active": false, "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [200, 80]},
          {"type": "Button", "onClick": [{"target": "@Main Camera", "op": "btnPlayClick"}]}]}]}]})");
    Start();
    Scene::Load("Home");
    // Scene::Load comes first and ApplyPendingLoad carries it out, so the nodes are looked up only
    // after this call.
    engine->ApplyPendingLoad();
    // Roots keep the order of the file's nodes list, so index 1 is Canvas, after Main Camera.
    SceneNode* play = Scene::Roots()[1]->FindChild("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->ActiveSelf());
    auto* b = play->GetComponent<Button>();
    // An ASSERT, because the next line indexes the list: a wrong size ends the test here instead
    // of reading past the end.
    ASSERT_EQ(b->onClick.size(), 1u);
    EXPECT_EQ(b->onClick[0].target.Get(), Scene::MainCamera());
    // The anchored y of -100 becomes a local y of -1.0, so 100 layout units make one world unit.
    EXPECT_NEAR(play->LocalPosition().y, -1.0f, 1e-5);
    EXPECT_FALSE(Scene::Find("Canvas/BlockAll")->GetComponent<CanvasGroup>()->blocksRaycasts);
}

// One row of the table: the file to write and the error text to look for. Rows are filled by
// position, so a row that needs nest must also give layers, as nullptr, and a new field belongs at
// the end unless all rows are changed.
struct BadCase {
    // Also becomes the test's name, with every character that is not a letter or digit turned into
    // '_', so two rows must differ in more than punctuation.
    const char* name;
    // The folder chooses which reader is tried, and the file must be called Bad.json because the
    // test asks each reader for "Bad".
    const char* file;
    // Null means that the text is built by Nested from nest.
    const char* text;
    const char* expect;            // part of the one error line
    const char* layers = nullptr;  // the layers file instead of the game's ("" = none)
    // Instead of `text`: nodes nested this many levels deep, or for a negative number a list
    // of lists that deep.
    int nest = 0;
};

// Builds scene text of a chosen depth. A depth of 2 gives
// {"nodes":[{"name":"N","children":[{"name":"N","children":[]}]}]}, and -3 gives
// {"nodes":[[[[]]]]}. Each node level costs two JSON levels, its object and its children list, so
// 100 nodes make 202 levels with the outer two: below the document's limit of 256 but above the 64
// allowed for nodes. With 8000 nodes the document's own limit is passed as well.
std::string Nested(int depth) {
    std::string text = R"({"nodes":[)";
    if (depth < 0) return text + std::string(-depth, '[') + std::string(-depth, ']') + "]}";
    for (int i = 0; i < depth; ++i) text += R"({"name":"N","children":[)";
    // Each "]}" closes one children list and its node; the last one, added on return, closes the
    // nodes list and the document.
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// Joins the engine fixture with the parameter interface, so that the test body has Write and Start
// as well as GetParam.
class BadContent : public EngineTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, OneClearLine) {
    const BadCase& c = GetParam();
    Write(c.file, c.text ? c.text : Nested(c.nest));
    // Three cases: a null pointer keeps the layers file that is already there, an empty text
    // removes it, and other text replaces it. The pointer is tested before it is dereferenced.
    if (c.layers && !*c.layers)
        std::filesystem::remove(dir / "content" / "layers.json");
    else if (c.layers)
        Write("layers.json", c.layers);
    // Kept outside the try block, so an exception from starting the engine fails the test instead
    // of passing for the expected error.
    Start();
    // Each reader by the folder of its file.
    const std::string file = c.file;
    try {
        // rfind with position 0 can match only at the start of the text, which makes it a prefix
        // test.
        if (file.rfind("anim/", 0) == 0)
            engine->Content().Animation("Bad");
        else if (file.rfind("resources/", 0) == 0)
            engine->Content().InstantiateTemplate("Bad", nullptr);
        else
            engine->Content().InstantiateScene("Bad");
        // Reached only when the reader returned normally. Exceptions of other types are not caught
        // below and fail the test too.
        FAIL() << "no error for " << c.name;
    } catch (const ContentError& e) {
        std::string what = e.what();
        // A substring is enough, so a row can leave out the start or the end of the message.
        EXPECT_NE(what.find(c.expect), std::string::npos) << what;
        // Text quoted from the file must not break the line: a key holding a real newline has to
        // appear with a backslash and an n.
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadContent,
    ::testing::Values(
        BadCase{"not json", "scenes/Bad.json", "{nodes: [", "scenes/Bad.json: not valid JSON"},
        BadCase{"no nodes", "scenes/Bad.json", "{}", "scenes/Bad.json: nodes: expected a list"},
        BadCase{"unnamed", "scenes/Bad.json", R"({"nodes":[{}]})",
                "nodes[0].name: expected the node's name"},
        BadCase{"unknown node key", "scenes/Bad.json", R"({"nodes":[{"name":"A","colour":1}]})",
                "nodes[0].colour: unknown node key"},
        BadCase{"bad pos", "scenes/Bad.json", R"({"nodes":[{"name":"A","pos":[1]}]})",
                "nodes[0].pos: expected [x, y] or [x, y, z]"},
        BadCase{"unknown component", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"Sprit"}]}]})",
                "nodes[0].components[0].type: unknown component type 'Sprit'"},
        BadCase{"mistyped field", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"Text","fontSize":"big"}]}]})",
                "nodes[0].components[0].fontSize: expected a whole number, got a text"},
        BadCase{"unknown field", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"Image","colour":[1,1,1]}]}]})",
                "nodes[0].components[0].colour: unknown field for Image"},
        BadCase{"missing art", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"Image","sprite":"nope"}]}]})",
                "components[0].sprite: no art named 'nope'"},
        BadCase{
            "bad enum", "scenes/Bad.json",
            R"({"nodes":[{"name":"A","components":[{"type":"SpriteRenderer","sortingLayer":"Top"}]}]})",
            "expected one of Background, Default, MOVE, HINT, TOOL, UI, got 'Top'"},
        BadCase{
            "dangling reference", "scenes/Bad.json",
            R"({"nodes":[{"name":"A","components":[{"type":"ScrollRect","content":"@A/Missing"}]}]})",
            "components[0].content: no node at path 'A/Missing'"},
        BadCase{"reference without @", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"ScrollRect","content":"A"}]}]})",
                "content: expected a node reference \"@path\""},
        BadCase{
            "binding without op", "scenes/Bad.json",
            R"({"nodes":[{"name":"A","components":[{"type":"Button","onClick":[{"target":"@A"}]}]}]})",
            "onClick[0].op: expected the operation name"},
        BadCase{"missing template", "scenes/Bad.json", R"({"nodes":[{"template":"Prefabs/Nope"}]})",
                "nodes[0].template: no template 'Prefabs/Nope'"},
        BadCase{"template path escape", "scenes/Bad.json",
                R"({"nodes":[{"template":"../../etc/passwd"}]})", "no template '../../etc/passwd'"},
        BadCase{"no layers file", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"SpriteRenderer"}]}]})",
                "layers.json: cannot be read", ""},
        BadCase{"no layer list", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"SpriteRenderer"}]}]})",
                "layers.json: sortingLayers: expected the list of sorting layers", R"({})"},
        BadCase{"layer listed twice", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"SpriteRenderer"}]}]})",
                "layers.json: sortingLayers[1]: 'Default' is listed twice",
                R"({"sortingLayers": ["Default", "Default"]})"},
        BadCase{
            "layer not in the content's list", "scenes/Bad.json",
            R"({"nodes":[{"name":"A","components":[{"type":"SpriteRenderer","sortingLayer":"MOVE"}]}]})",
            "expected one of Default, Front, got 'MOVE'",
            R"({"sortingLayers": ["Default", "Front"]})"},
        BadCase{"default layer not listed", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"Canvas"}]}]})",
                "layers.json: sortingLayers: no layer 'UI', which a Canvas without a sortingLayer",
                R"({"sortingLayers": ["Default"]})"},
        BadCase{"unknown generator", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","generate":{"kind":"shelves"}}]})",
                "nodes[0].generate.kind: no generator 'shelves'"},
        BadCase{"generator without kind", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","generate":"shelves"}]})",
                "nodes[0].generate.kind: expected the generator's kind"},
        // Numbers beyond range, wrong types and what was found.
        BadCase{"number beyond a double", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","pos":[1e400, 0]}]})",
                "scenes/Bad.json: nodes[0].pos[0]: expected a number within range, found 1e400"},
        BadCase{"number beyond a double after finished siblings", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","pos":[0,0]},{"name":"B","pos":[0, 1e400]}]})",
                "scenes/Bad.json: nodes[1].pos[1]: expected a number within range, found 1e400"},
        BadCase{"rotation beyond a float", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","rot":1e300}]})",
                "scenes/Bad.json: nodes[0].rot: expected degrees, got 1e+300"},
        BadCase{"tag a number", "scenes/Bad.json", R"({"nodes":[{"name":"A","tag":5}]})",
                "scenes/Bad.json: nodes[0].tag: expected a text, got 5"},
        BadCase{"pos of texts", "scenes/Bad.json", R"({"nodes":[{"name":"A","pos":["1","2"]}]})",
                "nodes[0].pos: expected [x, y] or [x, y, z] (numbers), got a list of 2"},
        BadCase{"whole number beyond int", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"Text","fontSize":3000000000}]}]})",
                "nodes[0].components[0].fontSize: expected a whole number, got 3000000000"},
        BadCase{
            "vector of one number", "scenes/Bad.json",
            R"({"nodes":[{"name":"A","components":[{"type":"RectTransform","sizeDelta":[1]}]}]})",
            "nodes[0].components[0].sizeDelta: expected a list of 2 numbers, got a list"},
        BadCase{"colour of two numbers", "scenes/Bad.json",
                R"({"nodes":[{"name":"A","components":[{"type":"Image","color":[1,1]}]}]})",
                "nodes[0].components[0].color: expected a list of 3-4 numbers, got a list"},
        // Nesting: node trees and the document itself.
        BadCase{"children nested too deep", "scenes/Bad.json", nullptr,
                "expected nodes nested at most 64 deep", nullptr, 100},
        BadCase{"children nested 8000 deep", "scenes/Bad.json", nullptr,
                "scenes/Bad.json: nodes[0]", nullptr, 8000},
        BadCase{"lists nested 100000 deep", "scenes/Bad.json", nullptr,
                "expected lists and objects nested at most 256 deep", nullptr, -100000},
        // Text from the file is escaped in the line.
        BadCase{"key with a newline", "scenes/Bad.json", R"({"nodes":[{"name":"A","co\nl":1}]})",
                "nodes[0].co\\nl: unknown node key"},
        BadCase{
            "art id with terminal controls", "scenes/Bad.json",
            R"({"nodes":[{"name":"A","components":[{"type":"Image","sprite":"\u001b[2J\u0007"}]}]})",
            "sprite: no art named '\\x1b[2J\\x07'"},
        // Templates.
        BadCase{"template name a number", "resources/Bad.json", R"({"name":5})",
                "resources/Bad.json: .name: expected the node's name, got 5"},
        BadCase{"template placing itself", "resources/Bad.json",
                R"({"name":"A","children":[{"template":"Bad"}]})",
                "resources/Bad.json: (top): expected nodes nested at most 64 deep"},
        // Animations.
        BadCase{"transition to a number", "anim/Bad.json",
                R"({"states":{"A":{"length":1}},"transitions":[{"to":5,"trigger":"t"}]})",
                "anim/Bad.json: transitions[0].to: expected a text, got 5"},
        BadCase{"transition bool a number", "anim/Bad.json",
                R"({"states":{"A":{"length":1}},"transitions":[{"to":"A","bool":1}]})",
                "anim/Bad.json: transitions[0].bool: expected a text, got 1"},
        BadCase{"loop a text", "anim/Bad.json", R"({"states":{"A":{"length":1,"loop":"yes"}}})",
                "anim/Bad.json: states.A.loop: expected true or false, got the text 'yes'"},
        BadCase{"tracks an object", "anim/Bad.json",
                R"({"states":{"A":{"length":1,"tracks":{"pos":1}}}})",
                "anim/Bad.json: states.A.tracks: expected a list, got an object"},
        BadCase{
            "key time a text", "anim/Bad.json",
            R"({"states":{"A":{"length":1,"tracks":[{"property":"pos","keys":[["0",1]]}]}}})",
            "anim/Bad.json: states.A.tracks[0].keys[0][0]: expected a number, got the text '0'"},
        BadCase{"length beyond a double", "anim/Bad.json", R"({"states":{"A":{"length":1e400}}})",
                "anim/Bad.json: states.A.length: expected a number within range, found 1e400"},
        BadCase{"state name with a newline", "anim/Bad.json",
                R"({"states":{"A\nB":{"length":"x"}}})",
                "anim/Bad.json: states.A\\nB.length: expected seconds, got the text 'x'"},
        BadCase{
            "unknown transition key", "anim/Bad.json",
            R"({"states":{"A":{"length":1}},"transitions":[{"to":"A","trigger":"t","when":1}]})",
            "anim/Bad.json: transitions[0].when: unknown key"}),
    [](const ::testing::TestParamInfo<BadCase>& i) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // "not json" becomes "not_json". The cast to unsigned char matters because isalnum is
        // undefined for negative values.
        std::string n = i.param.name;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A path starting with "@./" is resolved from the root of the copy being built, so two copies of
// one template must each point at their own Anim child.
TEST_F(ContentTest, TemplatesCopyWithTheirOwnReferences) {
    Write("art/t.json", R"({"tools/duster": {"units": [0.8, 0.8], "layers": []}})");
    Write("resources/Prefabs/Tools/Duster.json", R"({"name": "Duster", "components": [
        {"type": "SpriteRenderer", "sprite": "tools/duster"},
        {"type": "ScrollRect", "content": "@./Anim"}], "children": [{"name": "Anim"}]})");
    Start();
    SceneNode* a = Resources::Instantiate("Prefabs/Tools/Duster");
    SceneNode* b = Resources::Instantiate("Prefabs/Tools/Duster");
    EXPECT_EQ(a->GetComponent<ScrollRect>()->content.Get(), a->FindChild("Anim"));
    EXPECT_EQ(b->GetComponent<ScrollRect>()->content.Get(), b->FindChild("Anim"));
    // A template that does not exist raises an error; the caller gets no null node to check for.
    EXPECT_THROW(Resources::Instantiate("Prefabs/Tools/Mop"), ContentError);
}

// The placing node may override the template's own "active" value. The reference to Inner must
// resolve even though the template's root is inactive in its file.
TEST_F(ContentTest, ATemplatesInactiveRootTurnedActiveKeepsItsReferences) {
    Write("resources/Prefabs/Hidden.json", R"({"name": "Hidden", "active": false,
        "components": [{"type": "ScrollRect", "content": "@./Inner"}], "children": [{"name": "Inner"}]})");
    Write("scenes/Shown.json", R"({"nodes": [{"template": "Prefabs/Hidden", "active": true}]})");
    Start();
    Scene::Load("Shown");
    engine->ApplyPendingLoad();
    // The placement gives no name, so the node keeps the one from the template's file.
    SceneNode* n = Scene::Find("Hidden");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetComponent<ScrollRect>()->content.Get(), n->FindChild("Inner"));
}

// A template placed by a scene reaches the scene's nodes with the paths that name nothing inside
// it (a pop-up's button and the main camera); the rest stay its own, and a path found nowhere is
// still one clear error naming the template. Built on its own, a template has only its own nodes.
TEST_F(ContentTest, ATemplateInASceneReachesTheScenesNodes) {
    // One template with both kinds of path: "./Yes" lies inside it, while "Main Camera" matches
    // nothing inside and has to come from the scene around it.
    Write("resources/PopUps/Ask.json", R"({"name": "Ask", "components": [
        {"type": "ScrollRect", "content": "@./Yes"}], "children": [{"name": "Yes", "components": [
        {"type": "Button", "onClick": [{"target": "@Main Camera", "op": "btnYes"}]}]}]})");
    Write("scenes/Asks.json", R"({"nodes": [{"name": "Main Camera", "tag": "MainCamera"},
        {"name": "Canvas", "children": [{"template": "PopUps/Ask"}]}]})");
    Write("scenes/Lost.json",
          R"({"nodes": [{"name": "Canvas", "children": [{"template": "PopUps/Ask"}]}]})");
    Start();
    Scene::Load("Asks");
    engine->ApplyPendingLoad();
    SceneNode* ask = Scene::Find("Canvas/Ask");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->GetComponent<ScrollRect>()->content.Get(), ask->FindChild("Yes"));
    EXPECT_EQ(ask->FindChild("Yes")->GetComponent<Button>()->onClick[0].target.Get(),
              Scene::MainCamera());
    // Scene Lost places the same template but has no Main Camera, so the button's target cannot be
    // found in the template or in the scene.
    try {
        Scene::Load("Lost");
        engine->ApplyPendingLoad();
        FAIL() << "no error for a path found nowhere";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "(resources/PopUps/Ask.json): no node at path 'Main Camera'"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(Resources::Instantiate("PopUps/Ask"), ContentError);
}

// The rooms' pictures come from such a source: screens that show none of them must not make the
// loader read every room file.
TEST_F(ContentTest, ArtSourcesAreReadOnlyWhenAPictureTheFolderLacksIsAskedFor) {
    // Static, so the callback can use it without a capture and it stays valid however long the
    // registration is kept. It is set to zero separately because a static keeps its value when the
    // test is repeated in one process.
    static int reads = 0;
    reads = 0;
    ContentHooks::AddArtSource("test-counted", [](const ContentHooks::ArtAdder& add) {
        ++reads;
        add("Counted/one", nlohmann::json::parse(R"({"layers": []})"), {1, 1});
    });
    Write("art/a.json", R"({"a/pic": {"units": [1, 1], "layers": []}})");
    Start();
    ContentLibrary& c = engine->Content();
    // Finding and fetching a picture from the art folder must leave the source unread, which the
    // count of 0 below confirms.
    EXPECT_TRUE(c.HasArt("a/pic"));
    EXPECT_EQ(c.Art("a/pic").units.x, 1);
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(c.HasArt("Counted/one"));
    EXPECT_EQ(reads, 1);
    // By now the source has been read, so an id it did not add is answered from that one reading.
    EXPECT_FALSE(c.HasArt("Counted/none"));
    EXPECT_THROW(c.Art("nowhere"), ContentError);
    // Listing the ids has to include those from sources, yet the count stays at 1 because this
    // source was already read.
    const auto ids = c.ArtIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Counted/one"), ids.end());
    EXPECT_EQ(reads, 1);
}

// A source named with prefixes is read only for its own ids: one room's picture reads no other
// room's file.
TEST_F(ContentTest, PrefixedArtSourcesAreReadOnlyForTheirOwnIds) {
    static std::vector<std::string> read;
    read.clear();
    // The callback captures side by value; that copies only a pointer, which stays valid because
    // it points to a string literal.
    for (const char* side : {"Left", "Right"})
        ContentHooks::AddArtSource(
            std::string("test-") + side,
            [side](const ContentHooks::ArtAdder& add) {
                read.push_back(side);
                add(std::string(side) + "/pic", nlohmann::json::object(), {1, 1});
            },
            {std::string(side) + "/"});
    Start();
    ContentLibrary& c = engine->Content();
    // This id begins with neither "Left/" nor "Right/", so neither source is read for it.
    EXPECT_FALSE(c.HasArt("Elsewhere/pic"));
    EXPECT_TRUE(c.HasArt("Right/pic"));
    EXPECT_FALSE(c.HasArt("Right/none"));
    EXPECT_EQ(read, std::vector<std::string>{"Right"});
    // A full listing needs every source, so Left is read now. Right is not read again, which is
    // why the final list is Right, then Left.
    const auto ids = c.ArtIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Left/pic"), ids.end());
    EXPECT_EQ(read, (std::vector<std::string>{"Right", "Left"}));
}

// The game's side of the loader, registered under names no other test uses: its own template
// file, a generator and pictures of its own.
TEST_F(ContentTest, GameHooksSupplyTemplatesGeneratedNodesAndArt) {
    // Registered without prefixes, so it can be asked about any id the art folder lacks.
    ContentHooks::AddArtSource("test-shelves", [](const ContentHooks::ArtAdder& add) {
        // Content without this file is valid for the source: it then adds no pictures and raises
        // no error.
        if (!ContentHooks::Exists("shelves.json")) return;
        for (auto& [name, box] : ContentHooks::Json("shelves.json")["boxes"].items())
            add("Shelf/" + name, box["art"], {0.5f, 0.25f});
    });
    ContentHooks::AddTemplateSource(
        "Shelf/",
        {[](const std::string& path) -> std::optional<ContentHooks::TemplateDefinition> {
             const nlohmann::json& boxes = ContentHooks::Json("shelves.json")["boxes"];
             // Drops the six characters of "Shelf/", so "Shelf/Red" becomes "Red". The builder
             // below does the same, and both numbers must change if the prefix does.
             std::string name = path.substr(6);
             // Starts as not found: the object is null, while the file and place are filled in
             // anyway because the error for a missing template quotes them.
             ContentHooks::TemplateDefinition d{{"shelves.json", "boxes." + name}, nullptr};
             // The check comes first because indexing a const JSON object with a missing key is
             // undefined. The definition keeps a pointer into the document, which must therefore
             // outlive the builder's use of it.
             if (boxes.contains(name)) d.object = &boxes[name];
             return d;
         },
         [](const std::string& path, const ContentHooks::TemplateDefinition& d, SceneNode* parent) {
             SceneNode* n = Scene::CreateNode(path.substr(6), parent);
             // The template's path doubles as the id of its picture, since the art source above
             // adds its pictures under the same "Shelf/" names.
             n->AddComponent<SpriteRenderer>()->sprite = path;
             n->SetTag((*d.object)["tag"].get<std::string>());
             return n;
         }});
    ContentHooks::AddGenerator(
        "test-row", [](SceneNode* node, const nlohmann::json& args, const ContentSpot& at) {
            // The generator is told where its settings stand in the scene file, so its own errors
            // can name the place.
            EXPECT_EQ(at.file + ": " + at.where, "scenes/Store.json: nodes[0].generate");
            for (int i = 0; i < args["count"].get<int>(); ++i)
                Scene::CreateNode("Slot" + std::to_string(i), node);
        });
    // Written after the hooks are registered, which works because their callbacks open the file
    // only when they are called.
    Write("shelves.json", R"({"boxes": {"Red": {"art": {"layers": []}, "tag": "BOX"}}})");
    Write("scenes/Store.json", R"({"nodes": [
      {"name": "Row", "generate": {"kind": "test-row", "count": 2},
       "children": [{"template": "Shelf/Red", "pos": [1, 0]}]},
      {"name": "Label", "components": [{"type": "Image", "sprite": "Shelf/Red"}]}]})");
    Start();
    SceneNode* row = engine->Content().InstantiateScene("Store")[0];
    // Two generated slots and one listed child make three, which puts the template's node at index
    // 2.
    ASSERT_EQ(row->ChildCount(), 3);
    EXPECT_EQ(row->Child(0)->Name(), "Slot0");  // generated before the listed children
    SceneNode* red = row->Child(2);
    EXPECT_EQ(red->Name(), "Red");
    EXPECT_EQ(red->Tag(), "BOX");
    // The position comes from the scene's placement and is applied to the node that the builder
    // returned.
    EXPECT_EQ(red->LocalPosition().x, 1.0f);
    // The width of 0.5 is the first of the two units passed to add by the art source.
    EXPECT_EQ(red->GetComponent<SpriteRenderer>()->NativeSize().x, 0.5f);
    // Both answers follow from the lookup function: Red has an object and Blue has none.
    EXPECT_TRUE(Resources::HasTemplate("Shelf/Red"));
    EXPECT_FALSE(Resources::HasTemplate("Shelf/Blue"));
    try {
        Resources::Instantiate("Shelf/Blue");
        FAIL() << "no error for a missing template";
    } catch (const ContentError& e) {
        // The whole message is compared: the file and "boxes.Blue" come from the definition
        // returned for a name that was not found.
        EXPECT_STREQ(e.what(), "shelves.json: boxes.Blue: no template 'Shelf/Blue'");
    }
}

}  // namespace
}  // namespace tidy::test
