#include "CIN.h"

int CIN_Init(int /*language*/)
{
	return 0;
}

int CIN_LoadCIN(const char* /*path*/)
{
	return 0;
}

void CIN_Play() {}

void CIN_Stop() {}

void CIN_DeInit() {}
