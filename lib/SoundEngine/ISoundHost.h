#pragma once
// What the sound manager needs of the application above it: the rows of the Sounds design
// table, the saved volume options and where the data files live. The application hands one
// to the manager when it creates it.

class ISoundHost
{
public:
	virtual ~ISoundHost() {}

	//! Rows of the Sounds table.
	virtual int getSoundRowCount() const = 0;
	//! The row's file name inside the table, writable: the manager lower-cases it in place.
	//! Null or "" for a row without a file.
	virtual char* getSoundFileName(int row) = 0;
	//! The row's file type: 0 RIFF WAVE, 2 raw IMA ADPCM.
	virtual int getSoundFileType(int row) const = 0;
	//! A saved option's integer value, 0 when it does not exist ("VolumeFX", "VolumeMusic").
	virtual int getSavedOption(const char* name) const = 0;
	//! The resources folder prefix, e.g. "./data/".
	virtual const char* getResourcesPath() const = 0;
	//! The application's directory, put in front of every path opened (ends with '/').
	virtual const char* getAppDirectory() const = 0;
};
