// The content reader's checks, in one place: a component's fields read from its JSON object
// (every key must be used), and the helpers the scene builder and the loaders check with. A
// mistake throws ContentError with one line: "<file>: <JSON path>: <what was expected>".
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/content_error.h"
#include "platform/messages.h"
#include "platform/scene.h"

namespace tidy {

[[noreturn]] void ContentFail(const std::string& file, const std::string& where,
                              const std::string& what);
// "a text", "a list", ... for "expected X, got Y".
std::string JsonTypeName(const nlohmann::json& v);
// owner[key] as a text; fails at "<where>.<key>" otherwise.
std::string TextField(const nlohmann::json& owner, const char* key, const std::string& file,
                      const std::string& where);
// A path below the content root that stays below it (no "..", no absolute path).
bool IsSafeContentPath(const std::string& path);
// A message argument: a boolean, whole number, number or text; false for anything else.
bool ReadMsgArg(const nlohmann::json& j, MsgArg& arg);

// Node references read from content, resolved once every node of the file is built.
struct PendingRefs {
    struct One {
        NodeRef* ref;
        std::string path;
        std::string where;
        std::string file = "";  // the template file that names it, when a scene resolves it for one
    };
    struct List {
        std::vector<NodeRef>* list;
        std::vector<std::string> paths;
        std::string where;
    };
    std::vector<One> refs;
    std::vector<List> lists;
};

class JsonFields : public Fields {
  public:
    using HasArt = std::function<bool(const std::string& id)>;
    JsonFields(const nlohmann::json& obj, std::string file, std::string where, PendingRefs& refs,
               HasArt hasArt);

    void Field(const char* name, bool& v) override;
    void Field(const char* name, int& v) override;
    void Field(const char* name, float& v) override;
    void Field(const char* name, std::string& v) override;
    void Field(const char* name, Vec2& v) override;
    void Field(const char* name, Vec3& v) override;
    void Field(const char* name, Color& v) override;
    void Field(const char* name, NodeRef& v) override;
    void Field(const char* name, std::vector<NodeRef>& v) override;
    void Field(const char* name, std::vector<std::string>& v) override;
    void Sprite(const char* name, std::string& v) override;
    void Enum(const char* name, int& v, const std::vector<std::string>& names) override;
    void Bindings(const char* name, std::vector<ButtonBinding>& v) override;

    // Every key other than "type" and "enabled" must have been read by now.
    void CheckAllUsed(const std::string& type) const;

  private:
    const nlohmann::json* Get(const char* name);
    [[noreturn]] void Bad(const char* name, const std::string& expected,
                          const nlohmann::json& got) const;
    std::vector<float> Numbers(const char* name, const nlohmann::json& j, size_t lo,
                               size_t hi) const;
    Color ParseColor(const char* name, const nlohmann::json& j) const;
    std::string RefPath(const char* name, const nlohmann::json& j) const;

    const nlohmann::json& obj_;
    std::string file_, where_;
    PendingRefs& refs_;
    HasArt hasArt_;
    std::set<std::string> used_;
};

}  // namespace tidy
