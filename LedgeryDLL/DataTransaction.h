// DataTransaction: the transaction of a change of component data. The
// outermost one begins a workspace transaction and a journal of the tag
// counters; nested ones (a counter batch, the values passed on to associated
// components) join it. When the outermost commits, the counters that changed
// in it are written to KSCombinations first, in the same transaction, so a
// counter is stored exactly when the rows that use it are: after a crash or a
// kill no counter is handed out twice. When it ends without a commit, or
// after a nested one failed, the database rolls back, the counters go back
// to what they were and the tag registry takes the stored tags of the
// components it registered meanwhile.
#pragma once

#include <string_view>

namespace ledgery {

class CLedgery;

class DataTransaction {
 public:
  explicit DataTransaction(CLedgery& ledgery);
  ~DataTransaction();
  DataTransaction(const DataTransaction&) = delete;
  DataTransaction& operator=(const DataTransaction&) = delete;

  // The outermost commits; a nested one only marks its part as done. Raises
  // when a nested transaction of the same change failed.
  void Commit();

 private:
  CLedgery& ledgery_;
  bool outermost_ = false;
  bool done_ = false;
};

}  // namespace ledgery
