// A module that loads but has no plug-in entry: the loader must report it.
extern "C" __attribute__((visibility("default"))) int DoubleSansEntree_Marque() { return 7; }
