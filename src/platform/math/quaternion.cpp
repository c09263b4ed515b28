/*
 * Builds, blends and measures rotations. Much of the work widens to QuatD, brings inputs to unit
 * length with ToUnitDouble and narrows again with ToFloat, so slightly drifted inputs are
 * tolerated there, while rotating a vector uses the stored components as they are. Because q and
 * -q are the same rotation, Angle, SlerpUnclamped and Lerp flip the second operand when the dot
 * product is negative. RotateTowards builds on Angle and SlerpUnclamped, and LookRotation on
 * FromBasis or FromToRotation. Euler and EulerAngles must keep to one rotation order.
 */
#include "platform/math/quaternion.h"

#include <numbers>

namespace kestrel {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

// Euler conversions run in double so that angles written, read back and written again drift as
// little as a float quaternion allows.
struct QuatD {
  double x, y, z, w;

  // Same product as Quaternion's own operator, with r applied first; the two must stay in step.
  QuatD operator*(const QuatD& r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y - x * r.z + y * r.w + z * r.x,
            w * r.z + x * r.y - y * r.x + z * r.w, w * r.w - x * r.x - y * r.y - z * r.z};
  }
};

QuatD ToUnitDouble(const Quaternion& q) {
  const double n = std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                             static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w);
  // Too short to hold a direction, so it counts as no rotation. A NaN length fails this test and
  // passes through.
  if (n < 1e-12) {
    return {0.0, 0.0, 0.0, 1.0};
  }
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quaternion ToFloat(const QuatD& q) {
  return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
          static_cast<float>(q.w)};
}

// Degrees into [0, 360); a value that rounds up to 360 in float reads as 0.
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) {
    wrapped += 360.0;
  }
  // Adding 0.0f turns a negative zero into plain zero. An input of -10 gives 350, while a tiny
  // negative such as -1e-9 rounds to 360 in float and is caught by the next line.
  const float result = static_cast<float>(wrapped) + 0.0f;
  return result >= 360.0f ? 0.0f : result;
}

// Rotation from an orthonormal basis given as the images of Right, Up and Forward.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  const double m00 = r.x, m01 = u.x, m02 = f.x;
  const double m10 = r.y, m11 = u.y, m12 = f.y;
  const double m20 = r.z, m21 = u.z, m22 = f.z;
  const double trace = m00 + m11 + m22;
  QuatD q;
  // Each branch first solves for a component known to be large, and s is four times that
  // component. For an orthonormal basis s is then at least about 2, so the divisions stay
  // accurate. A half turn about y has trace -1 and m11 = 1, so the third branch gives s = 4 and y
  // = 1.
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return ToFloat(ToUnitDouble(ToFloat(q)));
}

}  // namespace

Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 u(x, y, z);
  // Expands q * v * q^-1 into two cross products. For +90 about y and v = Forward, t * w adds (1,
  // 0, 0) and the last term adds (0, 0, -1), leaving Right.
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // 4 * atan2(|a - b|, |a + b|) stays accurate for tiny angles, where 2 * acos(dot) does not.
  const QuatD p = ToUnitDouble(a);
  QuatD q = ToUnitDouble(b);
  // Takes the nearer of q and -q, which keeps the result at 180 or below.
  if (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0.0) {
    q = {-q.x, -q.y, -q.z, -q.w};
  }
  const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z, dw = p.w - q.w;
  const double sx = p.x + q.x, sy = p.y + q.y, sz = p.z + q.z, sw = p.w + q.w;
  const double difference = std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
  const double sum = std::sqrt(sx * sx + sy * sy + sz * sz + sw * sw);
  // The four-dimensional angle is half the rotation and atan2 yields half of that, hence the
  // factor 4. For orientations 90 degrees apart, atan2 gives 22.5 degrees.
  return static_cast<float>(4.0 * std::atan2(difference, sum) * kRadToDeg);
}

Quaternion Quaternion::Inverse() const {
  const float norm_sqr = Dot(*this, *this);
  // Written as a negated comparison so that NaN also takes the identity path.
  if (!(norm_sqr > 1e-20f)) {
    return Identity();
  }
  // Dividing by the squared length makes this a true inverse for non-unit input too: length 2
  // yields length 0.5.
  return {-x / norm_sqr, -y / norm_sqr, -z / norm_sqr, w / norm_sqr};
}

Quaternion Quaternion::Normalized() const {
  const double n = std::sqrt(static_cast<double>(Dot(*this, *this)));
  if (!(n > 1e-6)) {
    return Identity();
  }
  return ToFloat({x / n, y / n, z / n, w / n});
}

Quaternion Quaternion::AngleAxis(float angle_degrees, Vector3 axis) {
  const double length = std::sqrt(static_cast<double>(axis.SqrMagnitude()));
  if (!(length > 1e-12)) {
    return Identity();
  }
  const double half = angle_degrees * kDegToRad * 0.5;
  // Folding the axis length into s avoids normalising the axis separately. For 180 degrees about
  // (0, 2, 0), s is 0.5 and y comes out as 1.
  const double s = std::sin(half) / length;
  return ToFloat({axis.x * s, axis.y * s, axis.z * s, std::cos(half)});
}

void Quaternion::ToAngleAxis(float& angle_degrees, Vector3& axis) const {
  const QuatD q = ToUnitDouble(*this);
  // Rounding may push w just past 1, where acos would return NaN. The sign of w is kept, so the
  // negated form of +90 about y reads as 270 about -y.
  const double w_clamped = std::clamp(q.w, -1.0, 1.0);
  angle_degrees = static_cast<float>(2.0 * std::acos(w_clamped) * kRadToDeg);
  const double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // With no vector part left, the angle is near 0 or near 360 and the axis is arbitrary.
  if (s < 1e-9) {
    axis = Vector3::Right();
    return;
  }
  axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s),
                 static_cast<float>(q.z / s));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 f = from.Normalized();
  const Vector3 t = to.Normalized();
  if (f == Vector3::Zero() || t == Vector3::Zero()) {
    return Identity();
  }
  const float dot = Vector3::Dot(f, t);
  // For opposite directions the cross product and 1 + dot both vanish, so the construction below
  // has no axis to work with. A perpendicular one is made from Right, or from Up when f lies along
  // Right.
  if (dot < -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), f);
    if (axis.SqrMagnitude() < 1e-6f) {
      axis = Vector3::Cross(Vector3::Up(), f);
    }
    return AngleAxis(180.0f, axis);
  }
  // Half-way construction: (from x to, 1 + from.to) is twice the wanted rotation's half angle.
  const Vector3 c = Vector3::Cross(f, t);
  // Forward to Right gives (0, 1, 0, 1), which normalises to +90 about y.
  return Quaternion(c.x, c.y, c.z, 1.0f + dot).Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) {
    return Identity();
  }
  const Vector3 right = Vector3::Cross(up, f);
  // The cross product's length grows with up, so the tolerance does too. A zero up also ends here.
  if (right.Length() <= kNormalizeEpsilon * std::max(1.0f, up.Length())) {
    // Looking along up: pitch straight there from level so the belly faces where it would
    // after a plain climb or dive.
    return FromToRotation(Vector3::Forward(), f);
  }
  const Vector3 r = right.Normalized();
  // f and r are perpendicular unit vectors, so their cross product is already a unit up. The
  // caller's up need not be perpendicular to forward.
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const QuatD p = ToUnitDouble(a);
  QuatD q = ToUnitDouble(b);
  double dot = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
  // The flip selects the shorter arc and keeps theta at 90 degrees or less, well away from the
  // other zero of sin(theta).
  if (dot < 0.0) {
    q = {-q.x, -q.y, -q.z, -q.w};
    dot = -dot;
  }
  double wa = 1.0 - t;
  double wb = t;
  // Below about 1.6 degrees of rotation sin(theta) is too small a divisor, so the linear weights
  // stand and the final normalisation restores the length. For orientations 90 degrees apart at t
  // = 0.5, both weights are about 0.541.
  if (dot < 0.9999) {
    const double theta = std::acos(std::min(dot, 1.0));
    const double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  const QuatD r = {wa * p.x + wb * q.x, wa * p.y + wb * q.y, wa * p.z + wb * q.z,
                   wa * p.w + wb * q.w};
  return ToFloat(ToUnitDouble(ToFloat(r)));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  // NaN also returns a. Both end points come back untouched, neither normalised nor sign-flipped.
  if (!(t > 0.0f)) {
    return a;
  }
  if (t >= 1.0f) {
    return b;
  }
  return SlerpUnclamped(a, b, t);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  const float tc = std::clamp(t, 0.0f, 1.0f);
  // Without the sign, blending a with -a would pass through zero at the midpoint and normalise to
  // the identity, although both are one orientation.
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Quaternion(a.x + (b.x * sign - a.x) * tc, a.y + (b.y * sign - a.y) * tc,
                    a.z + (b.z * sign - a.z) * tc, a.w + (b.w * sign - a.w) * tc)
      .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float max_degrees) {
  const float angle = Angle(from, to);
  // The zero test matters when max_degrees is negative, where the division would otherwise be by
  // zero.
  if (angle <= max_degrees || angle == 0.0f) {
    return to;
  }
  // 30 degrees allowed out of 90 gives t = 1/3. A negative limit gives a negative t and turns away
  // from the target.
  return SlerpUnclamped(from, to, max_degrees / angle);
}

Quaternion Quaternion::Euler(float x_degrees, float y_degrees, float z_degrees) {
  const double hx = x_degrees * kDegToRad * 0.5;
  const double hy = y_degrees * kDegToRad * 0.5;
  const double hz = z_degrees * kDegToRad * 0.5;
  const QuatD qx = {std::sin(hx), 0.0, 0.0, std::cos(hx)};
  const QuatD qy = {0.0, std::sin(hy), 0.0, std::cos(hy)};
  const QuatD qz = {0.0, 0.0, std::sin(hz), std::cos(hz)};
  // The rightmost factor acts first. The matrix entries used in EulerAngles are derived from this
  // order, so changing one means changing the other.
  return ToFloat(qy * qx * qz);
}

Vector3 Quaternion::EulerAngles() const {
  const QuatD q = ToUnitDouble(*this);
  // Entries of the rotation matrix R = Ry * Rx * Rz that isolate each angle.
  const double sin_pitch = 2.0 * (q.w * q.x - q.y * q.z);  // -R12
  const double r10 = 2.0 * (q.x * q.y + q.w * q.z);        // cos p sin r
  const double r11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);  // cos p cos r
  const double r02 = 2.0 * (q.x * q.z + q.w * q.y);        // sin y cos p
  const double r22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);  // cos y cos p
  // Never negative, which confines pitch to [-90, 90]. Euler(100, 0, 0) therefore reads back as
  // (80, 180, 180), the same orientation.
  const double cos_pitch = std::sqrt(r10 * r10 + r11 * r11);

  double pitch = 0.0;
  double yaw = 0.0;
  double roll = 0.0;
  // Within about 0.0006 degrees of vertical, the entries that separate yaw from roll are close to
  // 0 / 0.
  if (cos_pitch < 1e-5) {
    // Straight up or down: yaw and roll turn about the same axis, so roll reads 0.
    const double r00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double r20 = 2.0 * (q.x * q.z - q.w * q.y);
    pitch = sin_pitch > 0.0 ? 90.0 : -90.0;
    // At pitch +90 this yields yaw minus roll, at -90 their sum: yaw 50 with roll 20 reads as yaw
    // 30 at +90.
    yaw = std::atan2(-r20, r00) * kRadToDeg;
  } else {
    // atan2 keeps its precision near 90 degrees and needs no clamping, unlike asin of sin_pitch.
    pitch = std::atan2(sin_pitch, cos_pitch) * kRadToDeg;
    yaw = std::atan2(r02, r22) * kRadToDeg;
    roll = std::atan2(r10, r11) * kRadToDeg;
  }
  return {WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll)};
}

}  // namespace kestrel
