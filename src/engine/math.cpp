#include "platform/math.h"

namespace tidy {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

float NlerpAngle(float fromDeg, float toDeg, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Quaternions about z: (cos(a/2), sin(a/2)); take the short way as nlerp does.
    float aw = std::cos(fromDeg * kDegToRad / 2), az = std::sin(fromDeg * kDegToRad / 2);
    float bw = std::cos(toDeg * kDegToRad / 2), bz = std::sin(toDeg * kDegToRad / 2);
    if (aw * bw + az * bz < 0) {
        bw = -bw;
        bz = -bz;
    }
    float w = aw + (bw - aw) * t, z = az + (bz - az) * t;
    float deg = 2 * std::atan2(z, w) / kDegToRad;
    // Keep the result near the start angle's winding so callers see continuous values.
    while (deg - fromDeg > 180) deg -= 360;
    while (deg - fromDeg < -180) deg += 360;
    if (t >= 1.0f) {
        float target = toDeg;
        while (target - deg > 180) target -= 360;
        while (target - deg < -180) target += 360;
        return std::fabs(target - deg) < 1e-3f ? toDeg : deg;
    }
    return deg;
}

}  // namespace tidy
