/*
 * Lets a tool make the same calls whether it runs as one process or as the ranks of an MPI job.
 * The constructor decides from the launcher's environment variables, and initialised_ steers what
 * follows: while it is false, sums and failure checks answer from the caller's own value and the
 * byte transfers do nothing. The object must outlive every such call, because its destructor shuts
 * MPI down.
 */
#include "cli/parallel_run.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <thread>

#ifdef NIVRA_WITH_MPI
#include <mpi.h>
#endif

namespace nivra::cli {

namespace {

// Variables the launchers set in the processes they start (Open MPI, PMIx,
// the PMI of MPICH and Slurm).
[[maybe_unused]] bool StartedByLauncher() {
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"}) {
        if (std::getenv(name) != nullptr) {
            return true;
        }
    }
    return false;
}

// The first of the variables that is set, as a whole number; fallback when
// none is.
[[maybe_unused]] int FromEnvironment(std::initializer_list<const char*> names, int fallback) {
    for (const char* name : names) {
        if (const char* value = std::getenv(name)) {
            // A variable that is set but holds no number gives 0, not the fallback.
            return std::atoi(value);
        }
    }
    return fallback;
}

#ifdef NIVRA_WITH_MPI
// MPI counts are int: larger messages go in pieces of this many bytes.
constexpr std::size_t kMessagePiece = std::size_t{1} << 30;

// Calls piece(offset, length) until bytes are covered: 2.5 GiB goes as 1, 1 and 0.5 GiB. Both ends
// must pass the same bytes, since the cuts follow from it alone. With 0 bytes the loop still makes
// one empty call, so the ends stay matched.
template <typename Piece> void InPieces(std::size_t bytes, Piece piece) {
    std::size_t done = 0;
    do {
        const std::size_t n = std::min(kMessagePiece, bytes - done);
        piece(done, static_cast<int>(n));
        done += n;
    } while (done < bytes);
}
#endif

} // namespace

ParallelRun::ParallelRun([[maybe_unused]] int& argc, [[maybe_unused]] char**& argv) {
#ifndef NIVRA_WITH_MPI
    const int copies = FromEnvironment({"OMPI_COMM_WORLD_SIZE", "PMI_SIZE"}, 1);
    if (copies > 1) {
        // ranks_ stays 1 here; only the rank is taken over, so that IsFirst is true for a single
        // copy and the problem is printed once.
        rank_ = FromEnvironment({"OMPI_COMM_WORLD_RANK", "PMIX_RANK", "PMI_RANK"}, 0);
        startProblem_ = "This build of the tool has no MPI (sanitized builds leave it out): "
                        "run it without mpirun, or use a build with MPI";
    }
#else
    // The member defaults already describe a lone process: rank 0 of 1, MPI not initialised.
    if (!StartedByLauncher()) {
        return;
    }
    // Only the main thread calls MPI; the engine's workers never do.
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    initialised_ = true;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks_);
    MPI_Comm local = MPI_COMM_NULL;
    // Groups the ranks that can share memory, which are those on one machine. Only the group's
    // size is needed, so the communicator is freed at once.
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank_, MPI_INFO_NULL, &local);
    MPI_Comm_size(local, &localRanks_);
    MPI_Comm_free(&local);
#endif
}

ParallelRun::~ParallelRun() {
#ifdef NIVRA_WITH_MPI
    if (initialised_) {
        MPI_Finalize();
    }
#endif
}

int ParallelRun::DefaultThreads() const {
    if (ranks_ == 1) {
        return 0;
    }
    // hardware_concurrency may return 0 when the count is unknown; the outer max turns that into 1
    // thread. 16 cores with 5 local ranks give 3 threads each, 4 cores with 8 ranks give 1.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, cores / std::max(1, localRanks_));
}

int ParallelRun::FirstFailure(bool failed) const {
    // A rank that succeeded offers the largest int, which loses every minimum. If ranks 2 and 5
    // fail the result is 2; if none fails the largest int survives and becomes -1.
    int first = failed ? rank_ : std::numeric_limits<int>::max();
#ifdef NIVRA_WITH_MPI
    if (initialised_) {
        // MPI does not allow the send and receive buffers to be the same variable, hence the copy.
        int mine = first;
        MPI_Allreduce(&mine, &first, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    }
#endif
    return first == std::numeric_limits<int>::max() ? -1 : first;
}

std::int64_t ParallelRun::Sum(std::int64_t value) const {
    std::int64_t sum = value;
#ifdef NIVRA_WITH_MPI
    if (initialised_) {
        MPI_Allreduce(&value, &sum, 1, MPI_INT64_T, MPI_SUM, MPI_COMM_WORLD);
    }
#endif
    return sum;
}

void ParallelRun::BroadcastBytes([[maybe_unused]] void* data,
                                 [[maybe_unused]] std::size_t bytes) const {
#ifdef NIVRA_WITH_MPI
    if (initialised_) {
        auto* p = static_cast<char*>(data);
        InPieces(bytes,
                 [&](std::size_t at, int n) { MPI_Bcast(p + at, n, MPI_BYTE, 0, MPI_COMM_WORLD); });
    }
#endif
}

void ParallelRun::SendBytes([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes,
                            [[maybe_unused]] int to) const {
#ifdef NIVRA_WITH_MPI
    if (initialised_) {
        const auto* p = static_cast<const char*>(data);
        // Every piece has tag 0. MPI keeps the order of messages between two ranks, so the pieces
        // arrive at the offsets ReceiveBytes expects.
        InPieces(bytes, [&](std::size_t at, int n) {
            MPI_Send(p + at, n, MPI_BYTE, to, 0, MPI_COMM_WORLD);
        });
    }
#endif
}

void ParallelRun::ReceiveBytes([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes,
                               [[maybe_unused]] int from) const {
#ifdef NIVRA_WITH_MPI
    if (initialised_) {
        auto* p = static_cast<char*>(data);
        InPieces(bytes, [&](std::size_t at, int n) {
            MPI_Recv(p + at, n, MPI_BYTE, from, 0, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        });
    }
#endif
}

// A rank's end is the same expression as the next rank's begin, so the shares leave no gap or
// overlap: 10 items among 4 ranks give [0,2), [2,5), [5,7), [7,10). With more ranks than items
// some shares are empty.
Share ShareOf(std::int64_t count, int rank, int ranks) {
    // count * rank stays far inside 64 bits for any file's trace count.
    return {count * rank / ranks, count * (rank + 1) / ranks};
}

} // namespace nivra::cli
