#pragma once
// The processes of one tool run: a single process, or the ranks of an mpirun
// job. Only this file's implementation sees MPI; a build without MPI (the
// sanitized ones) compiles it as a single process.
//
// MPI is initialised only when a launcher (mpirun, mpiexec, srun) started the
// process; a plain start runs as one process without it, so the tools work
// the same on a machine where no MPI job can be started.
//
// Every function but the accessors is collective: every rank calls it, in the
// same order, or the job hangs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace nivra::cli {

class ParallelRun {
public:
    ParallelRun(int& argc, char**& argv);
    ~ParallelRun();
    ParallelRun(const ParallelRun&) = delete;
    ParallelRun& operator=(const ParallelRun&) = delete;

    int Rank() const { return rank_; }
    int Ranks() const { return ranks_; }
    bool IsFirst() const { return rank_ == 0; }
    // Set when a launcher started several copies of a build without MPI (a
    // sanitized build): each would do the whole job and write the same file,
    // so the tools refuse with this message (printed by the first copy only).
    const std::string& StartProblem() const { return startProblem_; }
    // Threads a rank uses when the user gives none: 0 (every core) for a
    // single process; the machine's cores shared out among its ranks (at
    // least 1) under mpirun.
    int DefaultThreads() const;

    // Each rank says whether its part failed; returns the lowest failing
    // rank, or -1 when every rank succeeded. The failing rank that is
    // returned is the one that prints its message, so a failure is reported
    // once.
    int FirstFailure(bool failed) const;

    // The sum of every rank's value, on every rank.
    std::int64_t Sum(std::int64_t value) const;

    // Bytes from rank 0 to every rank; the other ranks' buffers must already
    // have the size.
    void BroadcastBytes(void* data, std::size_t bytes) const;
    void SendBytes(const void* data, std::size_t bytes, int to) const;
    void ReceiveBytes(void* data, std::size_t bytes, int from) const;

    template <typename T> void Broadcast(std::vector<T>& values) const {
        static_assert(std::is_trivially_copyable_v<T>);
        std::uint64_t count = values.size();
        BroadcastBytes(&count, sizeof count);
        values.resize(count);
        BroadcastBytes(values.data(), count * sizeof(T));
    }
    template <typename T> void Broadcast(T& value) const {
        static_assert(std::is_trivially_copyable_v<T>);
        BroadcastBytes(&value, sizeof value);
    }

private:
    int rank_ = 0;
    int ranks_ = 1;
    int localRanks_ = 1;
    bool initialised_ = false;
    std::string startProblem_;
};

// A rank's contiguous share [begin, end) of count items cut among ranks:
// rank r gets [r*count/ranks, (r+1)*count/ranks).
struct Share {
    std::int64_t begin = 0;
    std::int64_t end = 0;
};
Share ShareOf(std::int64_t count, int rank, int ranks);

} // namespace nivra::cli
