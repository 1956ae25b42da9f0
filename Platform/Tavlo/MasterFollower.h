// MasterFollower: brings a shape placed from a master up to the master as
// it was edited. Where the shape still holds what the master held before
// the edit it takes what the master holds now: rows the edit added or
// removed (named rows matched by name, the others by index), formulas, and
// sub-shapes matched by name, one the master dropped going with it. What
// the shape made its own (a formula that differs from the old master's,
// its text, shape data and GUID) stays.
#pragma once

namespace tavlo {

class TavloShape;

// `before` and `after` are the master's shape before and after the edit.
void FollowMaster(TavloShape& shape, TavloShape& before, TavloShape& after);

}  // namespace tavlo
