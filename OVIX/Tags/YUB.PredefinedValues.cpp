/*
 * Translates genre names to numbers and back through one fixed table, and keeps a separate list of
 * genre names offered as suggestions. An entry's place in the table is its number, so inserting,
 * removing or reordering entries would change what the numbers already stored in tags mean.
 * GenreName reads the table by index and GenreIndex searches it by name; TryGenreIndex and
 * TYUBCustomGenres::IsValid both rest on that search. The suggestions sit in a string list that
 * TYUBCustomValues owns and TYUBCustomGenres fills after construction, and YUBCustomGenres hands
 * out one shared object. No suggested name is in the table, so suggestions have no number and
 * IsValid returns false for them.
 */
#include "YUB.PredefinedValues.h"

#include "ZOL.Utils.Strings.h"

#include <memory>

namespace {

// The ID3v1 list as extended by Winamp; 60 and 85 read as the tags of this player always had them.
constexpr const char16_t* Genres[YUBGenreCount] = {u"Blues",
                                                   u"Classic Rock",
                                                   u"Country",
                                                   u"Dance",
                                                   u"Disco",
                                                   u"Funk",
                                                   u"Grunge",
                                                   u"Hip-Hop",
                                                   u"Jazz",
                                                   u"Metal",
                                                   u"New Age",
                                                   u"Oldies",
                                                   u"Other",
                                                   u"Pop",
                                                   u"R&B",
                                                   u"Rap",
                                                   u"Reggae",
                                                   u"Rock",
                                                   u"Techno",
                                                   u"Industrial",
                                                   u"Alternative",
                                                   u"Ska",
                                                   u"Death Metal",
                                                   u"Pranks",
                                                   u"Soundtrack",
                                                   u"Euro-Techno",
                                                   u"Ambient",
                                                   u"Trip-Hop",
                                                   u"Vocal",
                                                   u"Jazz+Funk",
                                                   u"Fusion",
                                                   u"Trance",
                                                   u"Classical",
                                                   u"Instrumental",
                                                   u"Acid",
                                                   u"House",
                                                   u"Game",
                                                   u"Sound Clip",
                                                   u"Gospel",
                                                   u"Noise",
                                                   u"AlternRock",
                                                   u"Bass",
                                                   u"Soul",
                                                   u"Punk",
                                                   u"Space",
                                                   u"Meditative",
                                                   u"Instrumental Pop",
                                                   u"Instrumental Rock",
                                                   u"Ethnic",
                                                   u"Gothic",
                                                   u"Darkwave",
                                                   u"Techno-Industrial",
                                                   u"Electronic",
                                                   u"Pop-Folk",
                                                   u"Eurodance",
                                                   u"Dream",
                                                   u"Southern Rock",
                                                   u"Comedy",
                                                   u"Cult",
                                                   u"Gangsta",
                                                   u"Top ",
                                                   u"Christian Rap",
                                                   u"Pop/Funk",
                                                   u"Jungle",
                                                   u"Native American",
                                                   u"Cabaret",
                                                   u"New Wave",
                                                   u"Psychadelic",
                                                   u"Rave",
                                                   u"Showtunes",
                                                   u"Trailer",
                                                   u"Lo-Fi",
                                                   u"Tribal",
                                                   u"Acid Punk",
                                                   u"Acid Jazz",
                                                   u"Polka",
                                                   u"Retro",
                                                   u"Musical",
                                                   u"Rock & Roll",
                                                   u"Hard Rock",
                                                   u"Folk",
                                                   u"Folk-Rock",
                                                   u"National Folk",
                                                   u"Swing",
                                                   u"Fast Fusion",
                                                   u"Bebob Jazz",
                                                   u"Latin",
                                                   u"Revival",
                                                   u"Celtic",
                                                   u"Bluegrass",
                                                   u"Avantgarde",
                                                   u"Gothic Rock",
                                                   u"Progressive Rock",
                                                   u"Psychedelic Rock",
                                                   u"Symphonic Rock",
                                                   u"Slow Rock",
                                                   u"Big Band",
                                                   u"Chorus",
                                                   u"Easy Listening",
                                                   u"Acoustic",
                                                   u"Humour",
                                                   u"Speech",
                                                   u"Chanson",
                                                   u"Opera",
                                                   u"Chamber Music",
                                                   u"Sonata",
                                                   u"Symphony",
                                                   u"Booty Bass",
                                                   u"Primus",
                                                   u"Porn Groove",
                                                   u"Satire",
                                                   u"Slow Jam",
                                                   u"Club",
                                                   u"Tango",
                                                   u"Samba",
                                                   u"Folklore",
                                                   u"Ballad",
                                                   u"Power Ballad",
                                                   u"Rhythmic Soul",
                                                   u"Freestyle",
                                                   u"Duet",
                                                   u"Punk Rock",
                                                   u"Drum Solo",
                                                   u"Acapella",
                                                   u"Euro-House",
                                                   u"Dance Hall",
                                                   u"Goa",
                                                   u"Drum & Bass",
                                                   u"Club-House",
                                                   u"Hardcore",
                                                   u"Terror",
                                                   u"Indie",
                                                   u"BritPop",
                                                   u"Afro-Punk",
                                                   u"Polsk Punk",
                                                   u"Beat",
                                                   u"Christian Gangsta Rap",
                                                   u"Heavy Metal",
                                                   u"Black Metal",
                                                   u"Crossover",
                                                   u"Contemporary Christian",
                                                   u"Christian Rock",
                                                   u"Merengue",
                                                   u"Salsa",
                                                   u"Thrash Metal",
                                                   u"Anime",
                                                   u"JPop",
                                                   u"Synthpop"};

} // namespace

// A direct table lookup, the inverse of GenreIndex for names spelled as in the table: 17 gives
// "Rock", and GenreIndex turns "Rock" back into 17.
UnicodeString GenreName(Integer AIndex)
{
    // Both bounds are tested before the table is touched, so a number taken straight from a tag
    // can be passed in: 147 gives "Synthpop", while 148, 255 and -1 give an empty string. The
    // table has a name for each index below YUBGenreCount; if the count were raised without adding
    // names, the new entries would be null pointers.
    return AIndex >= 0 && AIndex < YUBGenreCount ? UnicodeString(Genres[AIndex]) : UnicodeString();
}

// A linear search over at most 148 names, which needs no second, sorted table to be kept in step
// with the first. The whole name has to match: "Metal" gives 9 and is not confused with "Death
// Metal" at 22, and an empty name matches nothing.
Integer GenreIndex(UnicodeStringView AName)
{
    // The search runs upwards and stops at the first hit, so a name entered twice would always get
    // its lower number. Entry 60 is "Top " with a trailing space, which belongs to the text being
    // compared.
    for (Integer Index = 0; Index < YUBGenreCount; ++Index)
        if (zoSameText(AName, Genres[Index])) return Index;
    // -1 lies outside the range GenreName accepts, so passing the result on unchecked gives an
    // empty name and not a wrong genre.
    return -1;
}

// Differs from TYUBCustomGenres::IsValid in one name: "Blues" is valid there, but this returns
// false for it. The two tests can't replace each other.
bool TryGenreIndex(UnicodeStringView AName, Integer& AIndex)
{
    // AIndex is overwritten on failure too: an unknown name leaves -1 in it and "Blues" leaves 0.
    // A caller that wants to keep an earlier value or a default has to look at the result first.
    AIndex = GenreIndex(AName);
    // Strictly above 0, so the smallest index reported as found is 1, "Classic Rock". For "Rock"
    // the result is true with AIndex 17.
    return AIndex > 0;
}

// ---- TYUBCustomValues ----

RTL_DEFINE_CLASS(TYUBCustomValues);

// The list is created here, before any derived constructor body or AfterConstruction runs, so
// Populate can rely on Values() being there. It starts empty and stays so for a derived class that
// does not fill it.
TYUBCustomValues::TYUBCustomValues() : FValues(TZOLStringList::Create()) {}

// This class alone owns the list. Values() lends out the plain pointer, so callers must not delete
// it or keep it longer than this object.
TYUBCustomValues::~TYUBCustomValues()
{
    delete FValues;
}

// ---- TYUBCustomGenres ----

RTL_DEFINE_CLASS(TYUBCustomGenres);

// Filling the list waits until construction is done because Populate is virtual: called from the
// TYUBCustomValues constructor, it would run that class's empty version and the list would stay
// empty.
void TYUBCustomGenres::AfterConstruction()
{
    // The inherited step comes first, so the object is complete for its base classes before the
    // override of Populate works on it.
    inherited::AfterConstruction();
    Populate(Values());
}

// Only adds to AList, without clearing it or looking for names already there. A second call on the
// same list would therefore ask for each name to be added again.
void TYUBCustomGenres::Populate(TZOLStringList* AList)
{
    // Names given here are suggestions only. One that should also pass IsValid and have a number
    // would have to be in the Genres table, whose order and length are fixed by the numbering.
    for (const char16_t* Name :
         {u"Atmospheric",     u"Chillout",     u"Dark Ambient", u"Dark Folk",  u"Doom Metal",
          u"Downtempo",       u"Dream Pop",    u"Drone",        u"Dub",        u"Experimental",
          u"Gothic Metal",    u"IDM",          u"Krautrock",    u"Lounge",     u"Mainstream",
          u"Martial",         u"Neoclassical", u"Neofolk",      u"Piano",      u"Pop-Rock",
          u"Post-Rock",       u"Post-Punk",    u"Rockablliy",   u"Romantic",   u"Russian",
          u"Russian Rock",    u"Shoegaze",     u"Soft Rock",    u"Space Rock", u"Surf Rock",
          u"Symphonic Metal", u"Witch House",  u"World Music"})
        AList->Add(Name);
}

// Callers share one object and must not delete it. Its list can be changed through Values(), and
// such a change is seen by everyone who uses the suggestions.
TYUBCustomGenres* YUBCustomGenres()
{
    // A local static is initialized once, on the first call, even when several threads arrive
    // together; that covers the creation only, not later changes to the list. The unique_ptr
    // destroys the object at program exit, after which the returned pointer is no longer valid.
    static const std::unique_ptr<TYUBCustomGenres> Instance(TYUBCustomGenres::Create());
    return Instance.get();
}
