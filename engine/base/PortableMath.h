#pragma once
// Trigonometry that gives the same bits on every platform the game builds for.
//
// The C libraries disagree in the last bit of sin, cos and atan2 (glibc on the
// desktop, musl in the browser, bionic on Android), and a last bit is enough to
// make two runs of the same seed part ways after some hundred frames: Box2D
// turns every body's angle into a rotation with sinf/cosf each step, and the
// game aims, throws and sways with sin, cos and atan2. These functions use only
// +, -, *, / and sqrt, which IEEE 754 rounds the same everywhere (their file is
// compiled without contraction into fused multiply-adds), so a run of fixed
// frames is the same step for step on the desktop and on the page.
//
// PortableMath.cpp also defines the C library's own names (sin, cos, sincos,
// atan2 and their float forms) on top of these, so that Box2D — Debian's shared
// library on the desktop, a static build in the browser — and every call in
// our code use them without a change at the call site. Accuracy: within 2 units
// in the last place of the double results for |x| < 1e6 (the game's angles are
// far smaller), within one for the float forms; atan2f is atan2 rounded.
namespace eng {
namespace pmath {

double sin(double x);
double cos(double x);
/// Both at once, bit for bit what sin(x) and cos(x) give (compilers merge the
/// two calls into one on some platforms and not on others).
void sincos(double x, double* s, double* c);
/// sin and cos of a float, for sinf, cosf and sincosf: computed to a float's needs
/// (within one unit in the last place of the float), bit for bit the same in all three.
void sincosf(float x, float* s, float* c);
/// The angle of (x, y) in radians, in [-pi, pi], with the C standard's rules for
/// zeros, infinities and NaN.
double atan2(double y, double x);

}  // namespace pmath
}  // namespace eng
