#pragma once
// A holder of design data that can be handed a data file to (re)read.
class IStreamBase;

class IDataReloader
{
public:
	virtual ~IDataReloader() {}
	//! Reads the stream as the file of that name (the name without its folder).
	virtual void reloadData(IStreamBase* stream, const char* fileName) = 0;
};
