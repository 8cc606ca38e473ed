#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

// How many records of each kind a log keeps unless told otherwise (a vendor
// stand-in's calls, the screen's texts): enough for any test to look back over.
inline constexpr std::size_t kKeptRecords = 1024;

namespace detail {
inline std::atomic<std::size_t>& KeptRecordsSetting() {
    static std::atomic<std::size_t> kept{kKeptRecords};
    return kept;
}
}  // namespace detail

// How many records of each kind the logs made from now on keep. The records
// are there for whoever looks back over them in the process (a test); at the
// city's pace of a few hundred an hour, a full window of kKeptRecords takes
// many hours to fill, so a run that reads none of them (cityrun writes its
// report, events and trace as things happen) keeps only a few, full within
// its first minutes, and its memory stays flat after.
inline std::size_t KeptRecords() {
    return detail::KeptRecordsSetting().load();
}

// Sets KeptRecords() (at least 1) for as long as it lives, then gives the
// one before back.
class KeptRecordsScope {
  public:
    explicit KeptRecordsScope(std::size_t kept)
        : before_(detail::KeptRecordsSetting().exchange(std::max<std::size_t>(kept, 1))) {}
    ~KeptRecordsScope() { detail::KeptRecordsSetting().store(before_); }
    KeptRecordsScope(const KeptRecordsScope&) = delete;
    KeptRecordsScope& operator=(const KeptRecordsScope&) = delete;

  private:
    std::size_t before_;
};

// What something recorded (a stand-in's calls and sent events, the toasts and
// texts shown), oldest
// first, keeping only the last `capacity` records. Once full, a new record
// takes the slot of the oldest, and Next() hands that slot back for the
// caller to assign into, so a steady stream of records reuses the storage
// (and the strings' buffers) of the ones it drops instead of allocating.
template <class T>
class RecordLog {
  public:
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const RecordLog* log, difference_type index) : log_(log), index_(index) {}

        reference operator*() const { return (*log_)[static_cast<std::size_t>(index_)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            const_iterator before = *this;
            --index_;
            return before;
        }
        const_iterator& operator+=(difference_type n) {
            index_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            index_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.index_ - b.index_;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_;
        }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.index_ <=> b.index_;
        }

      private:
        const RecordLog* log_ = nullptr;
        difference_type index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = T;
    using size_type = std::size_t;

    explicit RecordLog(std::size_t capacity = KeptRecords())
        : capacity_(std::max<std::size_t>(capacity, 1)) {}

    // Builds every slot now, each shaped by `shape` (its buffers reserved, say),
    // so that the log never allocates again: for a log that a steady frame
    // writes to, which would otherwise grow slot by slot for its first
    // `capacity` records.
    void Preallocate(std::function<void(T&)> shape) {
        shape_ = std::move(shape);
        clear();
    }

    // The slot of a new record, as the newest; its old contents are the
    // caller's to overwrite, field by field.
    T& Next() {
        if (size_ < capacity_) {
            // Before the first wrap the oldest record is in slot 0.
            if (slots_.size() == size_) slots_.emplace_back();
            return slots_[size_++];
        }
        T& oldest = slots_[start_];
        start_ = (start_ + 1) % capacity_;
        ++dropped_;
        return oldest;
    }
    void push_back(T record) { Next() = std::move(record); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    // Every record ever made, the dropped ones included.
    std::size_t total() const { return size_ + dropped_; }

    const T& operator[](std::size_t i) const { return slots_[(start_ + i) % capacity_]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size_ - 1]; }
    T& back() { return Slot(size_ - 1); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, static_cast<std::ptrdiff_t>(size_)); }

    // The kept records, oldest first, are these.
    friend bool operator==(const RecordLog& log, const std::vector<T>& records) {
        return std::equal(log.begin(), log.end(), records.begin(), records.end());
    }

    // Forgets every record, and lets go of whatever they held.
    void clear() {
        slots_.clear();
        if (shape_) {
            slots_.resize(capacity_);
            for (T& slot : slots_) shape_(slot);
        }
        start_ = 0;
        size_ = 0;
        dropped_ = 0;
    }

  private:
    T& Slot(std::size_t i) { return slots_[(start_ + i) % capacity_]; }

    std::size_t capacity_;
    std::function<void(T&)> shape_;  // set by Preallocate
    std::vector<T> slots_;
    std::size_t start_ = 0;
    std::size_t size_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace engine
