// The generic movie commands every menu answers.
#include "MenuBase.h"

int MenuBase::MyFSCommand(const char* /*command*/, const char* /*argument*/)
{
	return 0;
}
