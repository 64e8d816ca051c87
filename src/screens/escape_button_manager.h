// The back stack for the whole run: each accepted press of the device's back key becomes a named
// message to the current screen. One object, created before the first screen, survives every
// load; after each load the stack is emptied and seeded for the new scene.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/sequence.h"

namespace tidy {

class EscapeButtonManager : public Component {
  public:
    const char* TypeName() const override { return "EscapeButtonManager"; }

    // The back stack, bottom first; the top entry is back(). An entry is a handler name, or a
    // handler name, "*" and one argument.
    static inline std::vector<std::string> EscapeButonFunctionStack;
    // True while the back key is locked out after an accepted press.
    bool bDisableEsc = false;

    // Pushes `functionName`, or `functionName*functionParam` when the parameter is not empty.
    // Neither part may contain '*' and the name may not be empty (std::invalid_argument).
    static void AddEscapeButonFunction(const std::string& functionName,
                                       const std::string& functionParam = "");
    // The entry AddEscapeButonFunction would push, with the same checks; pushes nothing.
    static std::string EntryFor(const std::string& functionName,
                                const std::string& functionParam = "");
    // Takes the topmost entry equal to `entry` off the stack; false when there is none.
    static bool RemoveTopmost(const std::string& entry);

    void Awake() override;
    // The back-key check.
    void Update() override;
    // The reset after every scene load.
    void OnSceneLoaded(const std::string& sceneName) override;

  private:
    // Lets the back key through again 2 seconds after an accepted press.
    TimedSequence DisableEsc();
};

}  // namespace tidy
