// Entry point of the game: the application shell takes over from here.
int ZadMain(int argc, char** argv);

int main(int argc, char** argv)
{
	return ZadMain(argc, argv);
}
