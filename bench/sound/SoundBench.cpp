// Benchmarks of the sound layer: IMA ADPCM decoding against sox decoding the same file, and
// the sound manager's per-frame update against the mixer rendering the same frame's audio.
#include "BenchBrief.h"
#include "BenchSupport.h"
#include "CSound.h"
#include "CSoundData.h"
#include "CSoundDecoderMSWAV.h"
#include "SoundManager.h"

#include "AL/alc.h"
#include "AL/alext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
zadbench::ScratchFolder& scratch()
{
	static zadbench::ScratchFolder folder("zad-sound-bench");
	return folder;
}

//! 60 s of stereo IMA ADPCM at 22050 Hz made by sox, once.
const std::string& adpcmFile()
{
	static std::string path;
	if (path.empty())
	{
		const std::string candidate = scratch().path() + "/stereo60.wav";
		if (std::system(("sox -r 22050 -n -c 2 -e ima-adpcm " + candidate +
						 " synth 60 sine 440 sine 1200 2>/dev/null")
							.c_str()) == 0)
			path = candidate;
	}
	return path;
}

void ImaAdpcmDecode60s_Engine(benchmark::State& state)
{
	const std::string& path = adpcmFile();
	if (path.empty())
	{
		state.SkipWithError("sox could not make the file");
		return;
	}
	std::vector<short> out;
	for (auto _ : state)
	{
		CSoundDecoderMSWAV decoder(path.c_str(), -1);
		const int frames = decoder.GetNumSamplesPerDecode(1837);
		out.resize(static_cast<size_t>(frames) * 2);
		long total = 0;
		for (int got; (got = decoder.Decode(out.data(), frames, false)) > 0;)
			total += got;
		benchmark::DoNotOptimize(total);
	}
}

void ImaAdpcmDecode60s_Reference(benchmark::State& state)
{
	const std::string& path = adpcmFile();
	if (path.empty())
	{
		state.SkipWithError("sox could not make the file");
		return;
	}
	const std::string command = "sox " + path + " -t raw -e signed -b 16 /dev/null";
	for (auto _ : state)
	{
		if (std::system(command.c_str()) != 0)
			state.SkipWithError("sox failed");
	}
}

//! Sound rows for the manager: two looping streams of 60 s.
class BenchHost : public ISoundHost
{
public:
	BenchHost()
	{
		for (int i = 0; i < 2; ++i)
			m_names.push_back(std::vector<char>{'s', 't', 'e', 'r', 'e', 'o', '6', '0', '.', 'w', 'a', 'v', '\0'});
		m_folder = scratch().path() + "/";
	}
	int getSoundRowCount() const override { return 2; }
	char* getSoundFileName(int row) override { return m_names[static_cast<size_t>(row)].data(); }
	int getSoundFileType(int) const override { return 0; }
	int getSavedOption(const char*) const override { return 200; }
	const char* getResourcesPath() const override { return ""; }
	const char* getAppDirectory() const override { return m_folder.c_str(); }

private:
	std::vector<std::vector<char>> m_names;
	std::string m_folder;
};

//! A manager with 2 streams and 10 whole-buffer sounds playing (12 sources), rendered by the
//! benchmark itself (the SDL output is closed so that no other thread mixes).
class ManagerScene
{
public:
	ManagerScene()
	{
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		if (adpcmFile().empty())
			return;
		// The host names "sounds/stereo60.wav" under the scratch folder.
		std::system(("mkdir -p " + scratch().path() + "/sounds && cp " + adpcmFile() + " " + scratch().path() +
					 "/sounds/stereo60.wav")
						.c_str());
		m_manager = new SoundManager(&m_host);
		SoundManager::s_instance = m_manager;
		if (!m_manager->HasMixer())
			return;
		SDLSoundStopPlayback(nullptr);
		m_device = alcGetContextsDevice(alcGetCurrentContext());
		m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(m_device, "alcRenderSamplesSOFT"));
		m_manager->PlayEx(0, nullptr, true, 0, true, 1, -1.f, -1.f);
		m_manager->PlayEx(1, nullptr, true, 0, false, 0, -1.f, -1.f);
		std::vector<short> tone(22050);
		for (size_t i = 0; i < tone.size(); ++i)
			tone[i] = static_cast<short>((i * 97) % 20000 - 10000);
		m_data = new CSoundData(SoundManager::FLAG_STATIC, 0, 22050, 1, tone.data(), static_cast<int>(tone.size() * 2));
		for (int i = 0; i < 10; ++i)
		{
			m_static.push_back(new StaticSound(m_data));
			m_static.back()->Play(true, 0.5f, 0);
		}
	}
	~ManagerScene()
	{
		for (CSound* sound : m_static)
			delete sound;
		delete m_data;
		delete m_manager;
	}
	bool ready() const { return m_render != nullptr && CSound::GetUsedSources() == 12; }
	void update()
	{
		m_manager->update(40.0);
		for (CSound* sound : m_static)
			sound->Update(40);
	}
	//! The mixer's 40 ms of output: 882 frames at 22050 Hz.
	void render() { m_render(m_device, m_output, 882); }

private:
	BenchHost m_host;
	SoundManager* m_manager = nullptr;
	CSoundData* m_data = nullptr;
	std::vector<CSound*> m_static;
	ALCdevice* m_device = nullptr;
	LPALCRENDERSAMPLESSOFT m_render = nullptr;
	short m_output[882];
};

//! One 40 ms frame: the timed part is the update (engine) or the render (reference); the
//! other runs too, untimed, so that the streams really consume and refill their buffers.
void runFrames(benchmark::State& state, bool timeUpdate)
{
	ManagerScene scene;
	if (!scene.ready())
	{
		state.SkipWithError("no mixer");
		return;
	}
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		if (timeUpdate)
			scene.update();
		else
			scene.render();
		const auto end = std::chrono::steady_clock::now();
		state.SetIterationTime(std::chrono::duration<double>(end - start).count());
		if (timeUpdate)
			scene.render();
		else
			scene.update();
	}
}

void ManagerFrame12Sources_Engine(benchmark::State& state)
{
	runFrames(state, true);
}

void ManagerFrame12Sources_Reference(benchmark::State& state)
{
	runFrames(state, false);
}
} // namespace

BENCHMARK(ImaAdpcmDecode60s_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK(ImaAdpcmDecode60s_Reference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK(ManagerFrame12Sources_Engine)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(zadbench::iterations(3000))->Repetitions(zadbench::repetitions(5));
BENCHMARK(ManagerFrame12Sources_Reference)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(zadbench::iterations(3000))->Repetitions(zadbench::repetitions(5));
