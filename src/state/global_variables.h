// The application's store identifier, held by a node that lives for the whole run.
#pragma once
#include <string>

#include "platform/scene.h"

namespace tidy {

class GlobalVariables : public Component {
  public:
    const char* TypeName() const override { return "GlobalVariables"; }
    static inline std::string applicationID;
    void Awake() override {
        applicationID = "com.Quillmere";
        node().DontDestroyOnLoad();
    }
};

}  // namespace tidy
