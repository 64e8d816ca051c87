// Particle systems: play, stop, children, sorting layer.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"

namespace tidy {

class ParticleSystem : public Component {
  public:
    const char* TypeName() const override { return "ParticleSystem"; }
    std::string sprite;  // art id of one particle
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    float rate = 40;  // particles per second while playing
    float lifetime = 0.6f;
    float speed = 0.6f;  // world units per second
    float size = 0.18f;  // world units
    Color color;
    // Plays or stops this system and the systems of its children.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool IsPlaying() const { return playing_; }
    int PlayCount() const { return playCount_; }
    void Update() override;
    void Bind(Fields& f) override;
    struct Particle {
        Vec3 pos;
        Vec3 vel;
        float age = 0;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

  private:
    bool playing_ = false;
    int playCount_ = 0;
    float emitDebt_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace tidy
