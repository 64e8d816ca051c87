/*
 * Turns the parsed JSON of one animation file into an AnimController, stopping at the first
 * mistake with an error that names the file and the place. ReadAnimController() drives the work
 * and AnimReader supplies the checked reads. States come first, with their tracks and events, then
 * the default state and the transitions. References between states are checked only once all
 * states are stored, so a file may name a state before defining it.
 */
#include "engine/animation_loader.h"

#include <set>

#include "engine/json_fields.h"
#include "platform/content_json.h"

namespace tidy {

using nlohmann::json;

namespace {

// The checked reads of one animation file.
class AnimReader {
  public:
    // Keeps a reference to the file name, so the string must outlive the reader.
    explicit AnimReader(const std::string& file) : file_(file) {}

    // Never returns, which lets the checks below carry on without an else branch.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        ContentFail(file_, where, what);
    }
    [[noreturn]] void Expected(const std::string& where, const std::string& what,
                               const json& got) const {
        Fail(where, "expected " + what + ", got " + FoundValue(got));
    }
    // Rejects unknown keys so that a misspelt optional one is reported instead of silently taking
    // its default. Missing keys pass here; the individual reads deal with those.
    void Keys(const json& j, const std::string& where, const std::set<std::string>& keys) const {
        if (!j.is_object()) Expected(where, "an object", j);
        for (auto& [k, _] : j.items())
            if (!keys.count(k)) Fail(PathKey(where, k), "unknown key");
    }
    const json& List(const json& owner, const char* key, const std::string& where) const {
        // Static because a reference is returned: a missing list reads as an empty one without a
        // dangling temporary.
        static const json empty = json::array();
        auto it = owner.find(key);
        if (it == owner.end()) return empty;
        if (!it->is_array()) Expected(where + "." + key, "a list", *it);
        return *it;
    }
    // The default covers only a missing key; a value of the wrong kind is an error. Bool() follows
    // the same rule.
    std::string Text(const json& owner, const char* key, const std::string& where,
                     const std::string& def) const {
        std::string v = def;
        auto it = owner.find(key);
        if (it != owner.end() && !ReadText(*it, v)) Expected(where + "." + key, "a text", *it);
        return v;
    }
    bool Bool(const json& owner, const char* key, const std::string& where, bool def) const {
        bool v = def;
        auto it = owner.find(key);
        if (it != owner.end() && !ReadBool(*it, v))
            Expected(where + "." + key, "true or false", *it);
        return v;
    }
    // Has no default, unlike Text() and Bool(): a state's length and an event's time must be
    // given.
    float Seconds(const json& owner, const char* key, const std::string& where) const {
        float v = 0;
        auto it = owner.find(key);
        if (it == owner.end() || !ReadFloat(*it, v))
            Fail(where + "." + key,
                 "expected seconds, got " + (it == owner.end() ? "nothing" : FoundValue(*it)));
        return v;
    }
    void StateName(const std::map<std::string, AnimState>& states, const std::string& name,
                   const std::string& where) const {
        if (!states.count(name)) Fail(where, "no state named " + Quoted(name));
    }

  private:
    const std::string& file_;
};

}  // namespace

std::shared_ptr<const AnimController> ReadAnimController(const json& j, const std::string& file) {
    AnimReader r(file);
    auto c = std::make_shared<AnimController>();
    r.Keys(j, "", {"states", "default", "transitions"});
    // Keys() has already shown that j is an object. The contains test has to come first, since
    // reading a missing key from a const json is undefined.
    if (!j.contains("states") || !j["states"].is_object())
        r.Fail("states", "expected an object of states");
    for (auto& [name, s] : j["states"].items()) {
        std::string w = PathKey("states", name);
        AnimState st;
        st.name = name;
        r.Keys(s, w, {"length", "loop", "tracks", "events", "next"});
        st.length = r.Seconds(s, "length", w);
        st.loop = r.Bool(s, "loop", w, false);
        st.next = r.Text(s, "next", w, std::string());
        const json& tracks = r.List(s, "tracks", w);
        for (size_t i = 0; i < tracks.size(); ++i) {
            const json& t = tracks[i];
            // The path grows with the nesting and counts from 0, so the third key of the first
            // track ends in ".tracks[0].keys[2]".
            std::string tw = w + ".tracks[" + std::to_string(i) + "]";
            r.Keys(t, tw, {"target", "property", "keys"});
            AnimTrack tr;
            tr.target = r.Text(t, "target", tw, std::string());
            static const std::set<std::string> props{"pos",   "scale", "rot",   "alpha",
                                                     "color", "fill",  "active"};
            tr.property = r.Text(t, "property", tw, std::string());
            // A missing property arrives as an empty text and fails here too; the message adds
            // "got" only when there was a value.
            if (!props.count(tr.property))
                r.Fail(tw + ".property",
                       "expected pos, scale, rot, alpha, color, fill or active" +
                           (t.contains("property") ? ", got " + FoundValue(t["property"])
                                                   : std::string()));
            const json& keys = r.List(t, "keys", tw);
            // A track needs at least one key, so a missing list is as wrong as an empty one.
            if (keys.empty()) r.Fail(tw + ".keys", "expected a list of [time, values...]");
            for (size_t q = 0; q < keys.size(); ++q) {
                const json& k = keys[q];
                std::string kw = tw + ".keys[" + std::to_string(q) + "]";
                // The shortest key is a time and one value.
                if (!k.is_array() || k.size() < 2) r.Expected(kw, "[time, values...]", k);
                std::vector<float> vals(k.size());
                for (size_t n = 0; n < k.size(); ++n)
                    if (!ReadFloat(k[n], vals[n]))
                        r.Expected(kw + "[" + std::to_string(n) + "]", "a number", k[n]);
                // The numbers are read together and then split: [0.5, 10, 20] becomes time 0.5
                // with the values 10 and 20.
                float time = vals.front();
                vals.erase(vals.begin());
                tr.keys.push_back({time, vals});
            }
            st.tracks.push_back(std::move(tr));
        }
        const json& events = r.List(s, "events", w);
        for (size_t i = 0; i < events.size(); ++i) {
            const json& e = events[i];
            std::string ew = w + ".events[" + std::to_string(i) + "]";
            r.Keys(e, ew, {"time", "op", "arg"});
            // Braced initialisers run left to right, so a bad time is reported before a bad op.
            AnimEvent ev{r.Seconds(e, "time", ew), r.Text(e, "op", ew, std::string()), {}};
            if (ev.op.empty()) r.Fail(ew + ".op", "expected a name");
            // Another kind of argument is left out, as before.
            if (e.contains("arg")) ReadMsgArg(e["arg"], ev.arg);
            st.events.push_back(std::move(ev));
        }
        c->states[name] = std::move(st);
    }
    // Optional: an empty name means the file sets no default state, and is not looked up.
    c->defaultState = r.Text(j, "default", "", std::string());
    if (!c->defaultState.empty()) r.StateName(c->states, c->defaultState, "default");
    const json& transitions = r.List(j, "transitions", "");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const json& t = transitions[i];
        std::string tw = "transitions[" + std::to_string(i) + "]";
        r.Keys(t, tw, {"from", "to", "trigger", "bool", "value"});
        AnimTransition tr;
        // A transition without "from" gets "*", which is not a state name and so skips the check
        // below.
        tr.from = r.Text(t, "from", tw, "*");
        tr.to = r.Text(t, "to", tw, std::string());
        tr.trigger = r.Text(t, "trigger", tw, std::string());
        tr.boolName = r.Text(t, "bool", tw, std::string());
        // With "value" left out, the condition asks for the bool to be true.
        tr.boolValue = r.Bool(t, "value", tw, true);
        // A missing "to" is looked up as an empty name, so in practice a target is required.
        r.StateName(c->states, tr.to, tw + ".to");
        if (tr.from != "*") r.StateName(c->states, tr.from, tw + ".from");
        // One condition is enough, and both may be given.
        if (tr.trigger.empty() && tr.boolName.empty())
            r.Fail(tw, "expected a trigger or a bool condition");
        c->transitions.push_back(tr);
    }
    // Has to wait until every state is stored, because "next" may name a state that comes later.
    for (auto& [n, st] : c->states)
        if (!st.next.empty()) r.StateName(c->states, st.next, PathKey("states", n) + ".next");
    return c;
}

}  // namespace tidy
