// The particle flights that carry each finished task from its item to the level's task counter.
// Three systems fly at most at once; a task finished while all three are under way gets none.
// The last flight to land also lowers the level's task-animation flag when nothing else runs.
#pragma once
#include "platform/particles.h"
#include "platform/scene.h"

namespace tidy {

class ParticlesController : public Component {
  public:
    const char* TypeName() const override { return "ParticlesController"; }

    // The three flight effects, each with the same number of child systems.
    Ref<ParticleSystem> PS1, PS2, PS3;
    bool bPS1Active = false, bPS2Active = false, bPS3Active = false;

    // Puts every system and child on the sorting layer "TOOL", above the items and the tools,
    // and stops them all.
    void Start() override;
    void Bind(Fields& f) override;

    // Launches a flight from startPos to endPos (both at depth -1) on the first free system.
    void ShootPS(Vec3 startPos, Vec3 endPos);

    TimedSequence MovePS1(Vec3 startPos, Vec3 endPos);
    TimedSequence MovePS2(Vec3 startPos, Vec3 endPos);
    TimedSequence MovePS3(Vec3 startPos, Vec3 endPos);

  private:
    // One flight on `system` whose busy flag is `active`.
    TimedSequence Fly(Ref<ParticleSystem> system, bool ParticlesController::*active, Vec3 from,
                      Vec3 to);
};

}  // namespace tidy
