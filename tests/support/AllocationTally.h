#pragma once
// Total bytes allocated while a tally lives (freed ones included), counted through the
// sanitizers' allocation hooks: without a sanitizer the hooks are absent, available() is false
// and a test skips its allocation check.
#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
														 void (*free_hook)(const volatile void*))
	__attribute__((weak));

namespace zadtest
{
class AllocationTally
{
public:
	AllocationTally()
	{
		static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
									  __sanitizer_install_malloc_and_free_hooks(&tally, &ignore) != 0;
		m_available = installed;
		bytesAllocated() = 0;
		tallying() = true;
	}
	~AllocationTally() { tallying() = false; }
	AllocationTally(const AllocationTally&) = delete;
	AllocationTally& operator=(const AllocationTally&) = delete;

	bool available() const { return m_available; }
	uint64_t bytes() const { return bytesAllocated().load(); }

private:
	static std::atomic<bool>& tallying()
	{
		static std::atomic<bool> on{false};
		return on;
	}
	static std::atomic<uint64_t>& bytesAllocated()
	{
		static std::atomic<uint64_t> bytes{0};
		return bytes;
	}
	static void tally(const volatile void*, size_t size)
	{
		if (tallying().load(std::memory_order_relaxed))
			bytesAllocated().fetch_add(size, std::memory_order_relaxed);
	}
	static void ignore(const volatile void*) {}

	bool m_available;
};
} // namespace zadtest
