/*
 * Provides SaveFolder::exists, which asks stat about a file in the save folder, and
 * FailingFiles::openSavefile, which wraps each stream opened for writing in a BudgetStream.
 * BudgetStream forwards every call to the platform stream it wraps. It clips writes to the owner's
 * writeBudget, which is shared by all files, and fails flush while failFlush is set. Streams
 * opened for reading come back unwrapped.
 */
#include "SaveTestSupport.h"

#include <sys/stat.h>

bool SaveFolder::exists(const std::string& name) const
{
	struct stat st;
	return stat(path(name).c_str(), &st) == 0;
}

namespace
{
class BudgetStream : public IFileStream
{
public:
	// The wrapper takes ownership of inner and deletes it, while owner only supplies the shared
	// budget and the flush switch.
	BudgetStream(IFileStream* inner, FailingFiles* owner) : m_inner(inner), m_owner(owner) {}
	~BudgetStream() override { delete m_inner; }
	unsigned int size() const override { return m_inner->size(); }
	bool canRead() const override { return m_inner->canRead(); }
	bool canWrite() const override { return m_inner->canWrite(); }
	unsigned int peek(void* d, unsigned int n) const override { return m_inner->peek(d, n); }
	unsigned int read(void* d, unsigned int n) override { return m_inner->read(d, n); }
	unsigned int write(const void* s, unsigned int n) override
	{
		unsigned int allowed = n;
		// Comparing as long long keeps a negative budget meaning no limit. With 5 bytes left, an
		// 8-byte write is cut to 5 and the budget drops to 0, so every later write to any file
		// stores nothing.
		if (m_owner->writeBudget >= 0 && static_cast<long long>(n) > m_owner->writeBudget)
			allowed = static_cast<unsigned int>(m_owner->writeBudget);
		const unsigned int written = m_inner->write(s, allowed);
		if (m_owner->writeBudget >= 0)
			m_owner->writeBudget -= written;
		return written;
	}
	void seek(unsigned int p) override { m_inner->seek(p); }
	unsigned int tell() const override { return m_inner->tell(); }
	// failFlush is tested first, so the inner flush is skipped when a failure is requested.
	bool flush() override { return !m_owner->failFlush && m_inner->flush(); }

private:
	IFileStream* m_inner;
	FailingFiles* m_owner;
};
} // namespace

IFileStream* FailingFiles::openSavefile(char const* name, bool write)
{
	IFileStream* inner = FileSystemIPhone::openSavefile(name, write);
	if (!inner || !write)
		return inner;
	return new BudgetStream(inner, this);
}
