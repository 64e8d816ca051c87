#include "screens/escape_button_manager.h"

#include <stdexcept>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/messages.h"

namespace tidy {

std::string EscapeButtonManager::EntryFor(const std::string& functionName,
                                          const std::string& functionParam) {
    // A '*' inside either part would split the entry in the wrong place when it is dispatched.
    if (functionName.empty() || functionName.find('*') != std::string::npos ||
        functionParam.find('*') != std::string::npos)
        throw std::invalid_argument("back stack entry '" + functionName + "', '" + functionParam +
                                    "': the name must be set and neither part may contain '*'");
    return functionParam.empty() ? functionName : functionName + "*" + functionParam;
}

void EscapeButtonManager::AddEscapeButonFunction(const std::string& functionName,
                                                 const std::string& functionParam) {
    EscapeButonFunctionStack.push_back(EntryFor(functionName, functionParam));
}

bool EscapeButtonManager::RemoveTopmost(const std::string& entry) {
    auto& stack = EscapeButonFunctionStack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (*it == entry) {
            stack.erase(std::next(it).base());
            return true;
        }
    return false;
}

void EscapeButtonManager::Awake() {
    node().DontDestroyOnLoad();
}

void EscapeButtonManager::Update() {
    if (bDisableEsc) return;
    if (!Input::GetKeyDown(Input::kKeyEscape)) return;
    auto& stack = EscapeButonFunctionStack;
    if (stack.empty()) return;
    const std::string top = stack.back();
    Log::Info(std::to_string(stack.size()) + "    " + top);
    bDisableEsc = true;

    size_t star = top.find('*');
    if (star != std::string::npos) {
        std::string handler = top.substr(0, star);
        std::string arg = top.substr(star + 1);
        Log::Info(handler);
        if (handler == "ClosePopUpMenuEsc") {
            // The entry stays: the close that follows pops it.
            SendMessage(Scene::Find("Canvas"), handler, arg);
        } else {
            size_t at = stack.size() - 1;
            SendMessage(Scene::MainCamera(), handler, arg);
            // Remove the entry that was dispatched, not whatever the handler pushed on top of it.
            if (at < stack.size() && stack[at] == top)
                stack.erase(stack.begin() + static_cast<long>(at));
        }
    } else if (stack.size() == 1 && top == "btnPauseClick") {
        // The level's pause entry stays for the whole level.
        SendMessage(Scene::MainCamera(), top);
    } else {
        // Pop first, so the handler's own entries stay on the stack.
        stack.pop_back();
        SendMessage(Scene::MainCamera(), top);
    }
    StartSequence(DisableEsc(), "DisableEsc");
}

TimedSequence EscapeButtonManager::DisableEsc() {
    co_await Wait(2.0f);
    bDisableEsc = false;
}

void EscapeButtonManager::OnSceneLoaded(const std::string& sceneName) {
    EscapeButonFunctionStack.clear();
    bDisableEsc = false;
    // A lock-out from the old scene must not cut short one that starts in the new scene.
    StopSequence("DisableEsc");
    if (sceneName == "Home")
        AddEscapeButonFunction("ExitGame");
    else if (sceneName == "Map")
        AddEscapeButonFunction("btnBackClick");
    else if (sceneName == "Room")
        AddEscapeButonFunction("btnPauseClick");
}

}  // namespace tidy
