/*
 * Makes the frame rate counter known to the component registry by name.
 */
#include "diagnostics/register_diagnostics.h"

#include "diagnostics/fps_counter.h"
#include "platform/component_registry.h"

namespace tidy {

void RegisterDiagnosticsComponents() {
    ComponentRegistry::Register<FPS_Counter>("FPS_Counter");
}

}  // namespace tidy
