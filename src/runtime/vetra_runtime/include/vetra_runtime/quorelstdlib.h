// The specification standard library: the run-time meaning of the
// functions of the specification language's standard library, one header per
// kind of value; this one brings them all. Where each operation lives:
//
//   succ, pred, neg, add, sub, mul, div, mod, pow, abs, min, max,
//   gt, ge, lt, le, logand, logor, logxor, lognot, shift_left, shift_right,
//   shift_right_trunc, integer_of_int, max_int, min_int
//                                      quorelstdlib_integers.h
//   fst, snd, deref, concat, index, mix_Buddub (s[i..j]), mix_Buddb (s[i..]),
//   mix_Bddub (s[..i])                 quorelstdlib_operators.h
//   Sequence                           quorelstdlib_sequence.h
//   List (and the internal Aux)        quorelstdlib_list.h
//   Array                              quorelstdlib_array.h
//   Bag (its type is Bag::t)           quorelstdlib_bag.h
//   Set                                quorelstdlib_set.h
//   mix_Bmgb (f[x -> v]), Order, Platform (the five platform constants)
//                                      quorelstdlib_misc.h
//
// Declarations of types alone have nothing to run and no C++ counterpart.
//
// Operator items carry C++ names (neg .. le, deref, concat, index). The
// mixfix items are named after their notation with "mix_" in front; the
// library's own names start with two underscores ("__mix_Buddub"), which C++
// reserves, so that prefix is dropped. `union` of bags and sets is `union_`.
//
// Integers are `::Z::t`; lists and sequences are one persistent list type;
// arrays are std::vector. Element equality is ==, element order is <=>; the
// two must agree for bags and sets.
#pragma once

#include "vetra_runtime/quorelstdlib_array.h"
#include "vetra_runtime/quorelstdlib_bag.h"
#include "vetra_runtime/quorelstdlib_integers.h"
#include "vetra_runtime/quorelstdlib_list.h"
#include "vetra_runtime/quorelstdlib_misc.h"
#include "vetra_runtime/quorelstdlib_operators.h"
#include "vetra_runtime/quorelstdlib_sequence.h"
#include "vetra_runtime/quorelstdlib_set.h"
