/*
 * Sends particle systems across the screen, using three of them as reusable flight slots. ShootPS
 * takes the first slot whose active flag is clear and starts its Move sequence, which passes the
 * system and a pointer to that flag on to Fly. Fly holds the flag while the system travels, then
 * works out LevelState::bTaskAnim again after landing. Start has to run first, because it checks
 * that the three systems are bound and built alike.
 */
#include "items/particles_controller.h"

#include <string>

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "platform/content_error.h"
#include "platform/time.h"
#include "state/level_state.h"

namespace tidy {

namespace {

constexpr const char* kFlightLayer = "TOOL";

// Each flight's child systems are matched by place across the three, so their counts must agree.
void PutOnFlightLayer(const ParticlesController& pc) {
    const Ref<ParticleSystem>* systems[3] = {&pc.PS1, &pc.PS2, &pc.PS3};
    auto fail = [&](const std::string& what) {
        throw ContentError("ParticlesController '" + pc.node().Path() + "': " + what);
    };
    // All three bindings are checked before the child count below reads the node of PS1.
    for (int k = 0; k < 3; ++k)
        if (!systems[k]->Get()) fail("PS" + std::to_string(k + 1) + " names no particle system");
    const int children = pc.PS1.Node()->ChildCount();
    for (int k = 0; k < 3; ++k) {
        SceneNode* n = systems[k]->Node();
        if (n->ChildCount() != children)
            fail("PS" + std::to_string(k + 1) + " has " + std::to_string(n->ChildCount()) +
                 " children, PS1 has " + std::to_string(children));
        systems[k]->Get()->sortingLayer = kFlightLayer;
    }
    // The counts are equal by now, so index i is valid under all three systems.
    for (int i = 0; i < children; ++i)
        for (int k = 0; k < 3; ++k) {
            SceneNode* child = systems[k]->Node()->Child(i);
            auto* ps = child->GetComponent<ParticleSystem>();
            if (!ps) fail("child '" + child->Path() + "' has no particle system");
            ps->sortingLayer = kFlightLayer;
        }
}

}  // namespace

void ParticlesController::Start() {
    PutOnFlightLayer(*this);
    for (const Ref<ParticleSystem>* ps : {&PS1, &PS2, &PS3}) ps->Get()->Stop();
}

void ParticlesController::Bind(Fields& f) {
    f.Field("PS1", PS1);
    f.Field("PS2", PS2);
    f.Field("PS3", PS3);
}

// The slots are tried in order, so if PS1 has landed while PS2 still flies, the next call takes
// PS1 again.
void ParticlesController::ShootPS(Vec3 startPos, Vec3 endPos) {
    const Vec3 from{startPos.x, startPos.y, -1};
    const Vec3 to{endPos.x, endPos.y, -1};
    if (!bPS1Active)
        StartSequence(MovePS1(from, to));
    else if (!bPS2Active)
        StartSequence(MovePS2(from, to));
    else if (!bPS3Active)
        StartSequence(MovePS3(from, to));
}

TimedSequence ParticlesController::MovePS1(Vec3 startPos, Vec3 endPos) {
    return Fly(PS1, &ParticlesController::bPS1Active, startPos, endPos);
}

TimedSequence ParticlesController::MovePS2(Vec3 startPos, Vec3 endPos) {
    return Fly(PS2, &ParticlesController::bPS2Active, startPos, endPos);
}

TimedSequence ParticlesController::MovePS3(Vec3 startPos, Vec3 endPos) {
    return Fly(PS3, &ParticlesController::bPS3Active, startPos, endPos);
}

// The pointer to member lets one body serve all three flags.
TimedSequence ParticlesController::Fly(Ref<ParticleSystem> system,
                                       bool ParticlesController::*active, Vec3 from, Vec3 to) {
    this->*active = true;
    system.Node()->SetWorldPosition(from);
    // The system is placed a frame before it plays, so it starts at the new origin and not where
    // its last flight ended.
    co_await EndOfFrame();

    // Twice the frame time a frame: about half a second to the counter, whatever the frame rate.
    system->Play();
    float t = 0;
    while (t < 1) {
        system.Node()->SetWorldPosition(Lerp(from, to, t));
        t += 2 * Time::DeltaTime();
        co_await EndOfFrame();
    }
    // The last step can carry t past 1 without drawing the end point, so the system is put there
    // exactly.
    system.Node()->SetWorldPosition(to);
    system->Stop();
    // Cleared before the wait, so the slot can be launched again during it.
    this->*active = false;

    // A tool still wiping will finish its own task soon: hold the flag a little longer for it.
    co_await Wait(CleaningTool::bCleaning ? 0.7f : 0.3f);
    // Every flag is read afresh after the wait, so a flight begun in the meantime keeps bTaskAnim
    // up.
    LevelState::bTaskAnim =
        bPS1Active || bPS2Active || bPS3Active || CleaningTool::bCleaning || Item::bCleaning;
}

}  // namespace tidy
