#include "engine/animation_loader.h"

#include <set>

#include "engine/json_fields.h"

namespace tidy {

using nlohmann::json;

std::shared_ptr<const AnimController> ReadAnimController(const json& j, const std::string& file) {
    auto c = std::make_shared<AnimController>();
    if (!j.is_object() || !j.contains("states") || !j["states"].is_object())
        ContentFail(file, "states", "expected an object of states");
    for (auto& [name, s] : j["states"].items()) {
        std::string w = "states." + name;
        AnimState st;
        st.name = name;
        if (!s.is_object()) ContentFail(file, w, "expected an object");
        for (auto& [k, _] : s.items())
            if (k != "length" && k != "loop" && k != "tracks" && k != "events" && k != "next")
                ContentFail(file, w + "." + k, "unknown key");
        if (!s.contains("length") || !s["length"].is_number())
            ContentFail(file, w + ".length", "expected seconds");
        st.length = s["length"].get<float>();
        st.loop = s.value("loop", false);
        st.next = s.value("next", std::string());
        if (s.contains("tracks")) {
            for (size_t i = 0; i < s["tracks"].size(); ++i) {
                const json& t = s["tracks"][i];
                std::string tw = w + ".tracks[" + std::to_string(i) + "]";
                AnimTrack tr;
                tr.target = t.value("target", std::string());
                if (!t.contains("property") || !t["property"].is_string())
                    ContentFail(file, tw + ".property",
                                "expected pos, scale, rot, alpha, color, fill or active");
                tr.property = t["property"].get<std::string>();
                static const std::set<std::string> props{"pos",   "scale", "rot",   "alpha",
                                                         "color", "fill",  "active"};
                if (!props.count(tr.property))
                    ContentFail(file, tw + ".property",
                                "expected pos, scale, rot, alpha, color, fill or active");
                if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                    ContentFail(file, tw + ".keys", "expected a list of [time, values...]");
                for (auto& k : t["keys"]) {
                    if (!k.is_array() || k.size() < 2)
                        ContentFail(file, tw + ".keys", "expected [time, values...]");
                    std::vector<float> vals;
                    for (size_t q = 1; q < k.size(); ++q) {
                        if (!k[q].is_number()) ContentFail(file, tw + ".keys", "expected numbers");
                        vals.push_back(k[q].get<float>());
                    }
                    tr.keys.push_back({k[0].get<float>(), vals});
                }
                st.tracks.push_back(std::move(tr));
            }
        }
        if (s.contains("events")) {
            for (size_t i = 0; i < s["events"].size(); ++i) {
                const json& e = s["events"][i];
                std::string ew = w + ".events[" + std::to_string(i) + "]";
                if (!e.contains("time") || !e["time"].is_number())
                    ContentFail(file, ew + ".time", "expected seconds");
                if (!e.contains("op") || !e["op"].is_string())
                    ContentFail(file, ew + ".op", "expected a name");
                AnimEvent ev{e["time"].get<float>(), e["op"].get<std::string>(), {}};
                // Another kind of argument is left out, as before.
                if (e.contains("arg")) ReadMsgArg(e["arg"], ev.arg);
                st.events.push_back(std::move(ev));
            }
        }
        c->states[name] = std::move(st);
    }
    c->defaultState = j.value("default", std::string());
    if (!c->defaultState.empty() && !c->states.count(c->defaultState))
        ContentFail(file, "default", "no state named '" + c->defaultState + "'");
    if (j.contains("transitions")) {
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const json& t = j["transitions"][i];
            std::string tw = "transitions[" + std::to_string(i) + "]";
            AnimTransition tr;
            tr.from = t.value("from", std::string("*"));
            tr.to = t.value("to", std::string());
            tr.trigger = t.value("trigger", std::string());
            if (t.contains("bool")) {
                tr.boolName = t["bool"].get<std::string>();
                tr.boolValue = t.value("value", true);
            }
            if (!c->states.count(tr.to))
                ContentFail(file, tw + ".to", "no state named '" + tr.to + "'");
            if (tr.from != "*" && !c->states.count(tr.from))
                ContentFail(file, tw + ".from", "no state named '" + tr.from + "'");
            if (tr.trigger.empty() && tr.boolName.empty())
                ContentFail(file, tw, "expected a trigger or a bool condition");
            c->transitions.push_back(tr);
        }
    }
    for (auto& [n, st] : c->states)
        if (!st.next.empty() && !c->states.count(st.next))
            ContentFail(file, "states." + n + ".next", "no state named '" + st.next + "'");
    return c;
}

}  // namespace tidy
