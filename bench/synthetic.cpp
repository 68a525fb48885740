// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthetic.h"

#include "core/geo/geo.h"
#include "core/store/database.h"
#include "core/store/newerfields.h"

#include <QDate>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace velk::bench {

namespace {

// The 100 km squares of the national grid that hold land.
const char *const kSquares[] = {
    "SV", "SW", "SX", "SY", "SZ", "TV", "SR", "SS", "ST", "SU", "TQ", "TR", "SM", "SN",
    "SO", "SP", "TL", "TM", "SH", "SJ", "SK", "TF", "TG", "SC", "SD", "SE", "TA", "NW",
    "NX", "NY", "NZ", "NR", "NS", "NT", "NU", "NL", "NM", "NN", "NO", "NF", "NG", "NH",
    "NJ", "NK", "NA", "NB", "NC", "ND", "HW", "HX", "HY", "HZ", "HT", "HU", "HP",
};
constexpr int kSquareCount = int(sizeof kSquares / sizeof kSquares[0]);

// The associations of a public list that lie on the national grid.
constexpr int kGridAssociations = 4;

// Both name tables hold 14 entries, which matches the hard-coded uniform(0, 13) used where names
// are made; a change in table size needs that range changed too.
const char *const kFirst[] = {"Ben", "Carn", "Moel", "Pen", "Mynydd", "Great", "High",
                              "Black", "Cefn", "Sgurr", "Beinn", "Cnoc", "Crag", "Little"};
const char *const kSecond[] = {"Mor", "Dubh", "Glas", "Fach", "Mawr", "Gorm", "Fell",
                               "Pike", "Knott", "Tor", "Hill", "Law", "Rigg", "Side"};

// Owns one prepared statement for repeated single-row inserts. A failed prepare throws with
// SQLite's message, and the destructor finalizes the statement.
class Stmt {
public:
    Stmt(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    void text(int i, const std::string &v)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string may be passed.
        sqlite3_bind_text(m_stmt, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, long long v) { sqlite3_bind_int64(m_stmt, i, v); }
    void null(int i) { sqlite3_bind_null(m_stmt, i); }
    void real(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
        // Clearing the bindings after each row sets every parameter back to NULL. Each row must
        // therefore bind all the columns it needs, and a column left out is stored as NULL.
        sqlite3_clear_bindings(m_stmt);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

std::string Format(const char *pattern, int a, int b = 0)
{
    char buffer[64];
    // Both numbers are always passed, and a pattern that uses only one ignores the second. Output
    // longer than 63 characters is cut short.
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// Association code i: three letters ("QAA", "QAB", ...), at most 4 characters.
std::string AssociationCode(int i)
{
    // For example, i = 27 gives "Q", 'A' + 1 and 'A' + 1, so "QBB"; region codes use the same two
    // letters without the "Q". Codes repeat after 676 associations.
    return std::string("Q") + char('A' + (i / 26) % 26) + char('A' + i % 26);
}

std::string RegionCode(int i) { return std::string() + char('A' + (i / 26) % 26) + char('A' + i % 26); }

std::string IsoDate(const QDate &d) { return d.toString(Qt::ISODate).toStdString(); }

} // namespace

SyntheticDatabase MakeSyntheticDatabase(const QString &path, int summits, int associations,
                                        int regionsEach, int activations, unsigned seed,
                                        SummitPlaces places)
{
    Database::CreateDatabase(path);
    auto db = Database::OpenDatabase(path);
    sqlite3 *h = db->handle();
    // All randomness comes from this one generator, so the same seed and arguments give the same
    // rows only while the draws keep their order. Adding or moving a uniform() call shifts every
    // later value.
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    SyntheticDatabase info;
    // Activation dates follow the current year, so they move with the date the database is made.
    info.activationYear = QDate::currentDate().year();

    // Everything is written in one transaction; an exception thrown from a Stmt leaves before
    // Commit.
    db->BeginTransaction();
    {
        // Associations: three in four with a full bonus rule, some with an
        // empty value, the rest without rules.
        Stmt assoc(h, "INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME, BONUS_START, BONUS_END, "
                      "BONUS_HEIGHT) VALUES (?, ?, ?, ?, ?)");
        Stmt region(h, "INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES (?, ?, ?)");
        for (int a = 0; a < associations; ++a) {
            assoc.text(1, AssociationCode(a));
            assoc.text(2, Format("Association %d", a));
            // As a worked case, a = 5 is odd and not 3 mod 4, so it starts on 15 November. It gets
            // a NULL end because 5 mod 8 is 5, and its height is 400 + 100 × 5 = 900. Associations
            // 3, 7, 11 and so on get no rule at all.
            if (a % 4 != 3) {
                const bool winter = a % 2 == 0;
                assoc.text(3, IsoDate(winter ? QDate(2000, 12, 1) : QDate(2000, 11, 15)));
                if (a % 8 == 5)
                    assoc.null(4);
                else
                    assoc.text(4, IsoDate(winter ? QDate(2001, 3, 15) : QDate(2001, 3, 31)));
                assoc.integer(5, 400 + 100 * (a % 9));
            } else {
                assoc.null(3);
                assoc.null(4);
                assoc.null(5);
            }
            assoc.run();
            for (int r = 0; r < regionsEach; ++r) {
                region.text(1, AssociationCode(a));
                region.text(2, RegionCode(r));
                region.text(3, Format("Region %d of %d", r, a));
                region.run();
            }
        }

        // WorldPositions and PublicList both need the position columns, which the nine-parameter
        // statement fills. GridOnly uses seven parameters and never binds 8 or 9.
        const bool world = places != SummitPlaces::GridOnly;
        if (world) {
            AddNewerFields(*db);  // a new database has them already; an older one gets them
        }
        Stmt summit(h, world ? "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, "
                               "OUT_OF_BOUNDS, ASSOCIATION, LATITUDE, LONGITUDE) VALUES (?, ?, ?, "
                               "?, ?, ?, ?, ?, ?)"
                             : "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, "
                               "OUT_OF_BOUNDS, ASSOCIATION) VALUES (?, ?, ?, ?, ?, ?, ?)");
        std::uniform_real_distribution<double> spread(-3.0, 3.0);
        std::vector<std::string> references;
        references.reserve(size_t(summits));
        // In reference order, as a summit list file comes and the import
        // stores it: association by association, region by region.
        const int regionsTotal = std::max(associations * regionsEach, 1);
        // With the defaults there are 40 × 8 = 320 regions and ceil(200000 / 320) = 625 summits in
        // each. So i = 1250 has slot 2, association 0, region 2 and number 1, giving "QAA/AC-001".
        // regionsTotal and the divisors below are at least 1, so zero associations or regions
        // never divide by zero.
        const int perRegion = (summits + regionsTotal - 1) / regionsTotal;
        for (int i = 0; i < summits; ++i) {
            const int slot = i / perRegion;
            const int a = slot / std::max(regionsEach, 1);
            const int r = slot % std::max(regionsEach, 1);
            const int number = i % perRegion + 1;
            const std::string code = AssociationCode(a);
            const std::string ref = code + "/" + RegionCode(r) + Format("-%03d", number);
            // Each association keeps to a few neighbouring squares.
            const int square = (a * 7 + uniform(0, 3)) % kSquareCount;
            const std::string location =
                std::string(kSquares[square]) + Format("%03d%03d", uniform(0, 999), uniform(0, 999));
            const int alt = uniform(100, 1340);
            summit.text(1, ref);
            summit.text(2, std::string(kFirst[uniform(0, 13)]) + " " + kSecond[uniform(0, 13)]
                               + Format(" %d", number));
            summit.integer(3, alt);
            // Only the first kGridAssociations associations of PublicList get both a grid
            // reference and a position; the other associations in either world mode get a NULL
            // location.
            if (places == SummitPlaces::PublicList && a < kGridAssociations) {
                // On the grid, with a position near the grid reference.
                double northing = 0, easting = 0;
                NgrToKmLatin1(location, northing, easting);
                summit.text(4, location);
                // Rounding x × 1e5 to the nearest integer and dividing back keeps five decimals.
                summit.real(8, std::round((49.9 + northing / 111.2) * 1e5) / 1e5);
                summit.real(9, std::round((-7.6 + easting / 68.0) * 1e5) / 1e5);
            } else if (world) {
                // Positions with five decimals, as the list gives them.
                const double latitude = -45.0 + (a * 37) % 110 + spread(rng);
                // Each association's centre is fixed by a: (a × 37) mod 110 puts the latitude
                // centre between -45 and 64, and spread moves each summit up to 3 degrees either
                // way.
                const double longitude = -175.0 + (a * 83) % 350 + spread(rng);
                summit.null(4);
                summit.real(8, std::round(latitude * 1e5) / 1e5);
                summit.real(9, std::round(longitude * 1e5) / 1e5);
            } else {
                summit.text(4, location);
            }
            // alt runs from 100 to 1340, so POINTS runs from 1 + 0 = 1 to 1 + 8 = 9.
            summit.integer(5, 1 + alt / 150);
            // One draw in 100 marks a summit out of bounds.
            if (uniform(0, 99) == 0)
                summit.text(6, "Y");
            else
                summit.null(6);
            summit.text(7, code);
            summit.run();
            references.push_back(ref);
            // This takes index summits / 2. With no summits the loop does not run and
            // sampleReference stays empty.
            if (i == summits / 2)
                info.sampleReference = QString::fromStdString(ref);
        }

        Stmt activation(h, "INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) VALUES (?, ?)");
        const QDate first(info.activationYear - 2, 1, 1);
        // Dates run from 1 January two years back to 31 December of the current year, both
        // included, because uniform's upper end is inclusive.
        const int days = int(first.daysTo(QDate(info.activationYear, 12, 31)));
        for (int i = 0; i < activations && !references.empty(); ++i) {
            activation.text(1, references[size_t(uniform(0, int(references.size()) - 1))]);
            activation.text(2, IsoDate(first.addDays(uniform(0, days))));
            activation.run();
        }
    }
    db->Commit();
    db->Close();
    return info;
}

} // namespace velk::bench
