/*
 * Makes the GlobalVariables type known to the component registry under that same name.
 */
#include "state/register_state.h"

#include "platform/component_registry.h"
#include "state/global_variables.h"

namespace tidy {

void RegisterStateComponents() {
    ComponentRegistry::Register<GlobalVariables>("GlobalVariables");
}

}  // namespace tidy
