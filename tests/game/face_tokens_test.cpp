/*
 * Checks how a face code is cut into the token for die value v. partFaceToken reads a letter and
 * two digits per token and enemyFaceToken a letter and one digit, each at a fixed place, so the
 * separators between tokens are never read. Digits go through faceDigit, which gives 0 to anything
 * but an ASCII digit. A code too short for v yields a null letter, a lower-case letter is kept as
 * it stands, and a die value outside 1 to 6 throws PlatformError.
 */
#include "game/face_tokens.h"

#include "game/catalogues.h"
#include "platform/core/platform_error.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace game;

namespace {

struct PartCase
{
    // faces is the code, v the die value, and letter, d1 and d2 the expected token; a letter
    // standing where a digit would, as in "Hul", reads 0.
    const char *faces;
    int v;
    char16_t letter;
    int d1;
    int d2;
};

void PrintTo(const PartCase &c, std::ostream *os)
{
    *os << '"' << c.faces << "\" v=" << c.v;
}

class PartFaceToken : public testing::TestWithParam<PartCase>
{
};

TEST_P(PartFaceToken, CutsTheTokenByPosition)
{
    const PartCase &c = GetParam();
    EXPECT_EQ(partFaceToken(QString::fromLatin1(c.faces), c.v),
        (PartToken { QChar(c.letter), int16_t(c.d1), int16_t(c.d2) }));
}

// For v = 6 on "A10_C20_A11_A11_NNN_F21" the sixth token "F21" gives F, 2 and 1; on "A10_C2" the
// cut-short second token still gives C and 2, with 0 for its missing digit.
INSTANTIATE_TEST_SUITE_P(Faces, PartFaceToken,
    testing::Values(PartCase { "A10_C20_A11_A11_NNN_F21", 1, u'A', 1, 0 },
        PartCase { "A10_C20_A11_A11_NNN_F21", 2, u'C', 2, 0 },
        PartCase { "A10_C20_A11_A11_NNN_F21", 6, u'F', 2, 1 },
        PartCase { "Hul_Int_NNN_F21_4++_A01", 1, u'H', 0, 0 }, // words read 0 and 0
        PartCase { "Hul_Int_NNN_F21_4++_A01", 2, u'I', 0, 0 },
        PartCase { "Hul_Int_NNN_F21_4++_A01", 5, u'4', 0, 0 }, // "4++": adrenaline
        PartCase { "NNN_F21_L12_C12_R12_Die", 6, u'D', 0, 0 },
        PartCase { "NNN_F21_L12_C12_R12_Die", 3, u'L', 1, 2 },
        PartCase { "A10_A10_WWW_A11_NNN_F20", 6, u'F', 2, 0 }, // no other slot repaired
        PartCase { "F21_Hul_A01_B11_A01_U02", 6, u'U', 0, 2 },
        // The separators are never read: any character between tokens is ignored.
        PartCase { "A10xC20yA11zA11.NNN-F29", 6, u'F', 2, 9 },
        // A short face code gives a null letter (matching nothing) and 0 digits.
        PartCase { "A10_C2", 2, u'C', 2, 0 }, PartCase { "A10_C2", 3, u'\0', 0, 0 },
        PartCase { "", 1, u'\0', 0, 0 }));

struct EnemyCase
{
    // letter and value are the expected EnemyToken; a token such as "1-" reads letter 1 and value
    // 0, since '-' is no digit.
    const char *faces;
    int v;
    char16_t letter;
    int value;
};

void PrintTo(const EnemyCase &c, std::ostream *os)
{
    *os << '"' << c.faces << "\" v=" << c.v;
}

class EnemyFaceToken : public testing::TestWithParam<EnemyCase>
{
};

TEST_P(EnemyFaceToken, CutsTheTokenByPosition)
{
    const EnemyCase &c = GetParam();
    EXPECT_EQ(enemyFaceToken(QString::fromLatin1(c.faces), c.v),
        (EnemyToken { QChar(c.letter), int16_t(c.value) }));
}

INSTANTIATE_TEST_SUITE_P(Faces, EnemyFaceToken,
    testing::Values(EnemyCase { "H2_H1_1-_NN_WW_C1", 1, u'H', 2 },
        EnemyCase { "H2_H1_1-_NN_WW_C1", 3, u'1', 0 }, // chaos
        EnemyCase { "H2_H1_1-_NN_WW_C1", 6, u'C', 1 }, EnemyCase { "WW_H2_T1_1-_NN_C2", 6, u'C', 2 },
        EnemyCase { "NN_SS_RR_SS_WW_T1", 2, u'S', 0 }, EnemyCase { "H1_H1_C1_WW_NN_LL", 6, u'L', 0 },
        EnemyCase { "NN_RR_WW_H1_C1_C1", 2, u'R', 0 }, EnemyCase { "H2_H2_NN_C2_H1_T2", 6, u'T', 2 },
        EnemyCase { "H2_H1", 3, u'\0', 0 }));

TEST(FaceDigit, OnlyDecimalDigitsHaveAValue)
{
    for (char16_t c = u'0'; c <= u'9'; ++c)
        EXPECT_EQ(faceDigit(QChar(c)), c - u'0');
    // The Arabic-Indic three counts as a digit in Unicode but still reads 0 here, like letters,
    // signs, the separator and the null character.
    for (char16_t c : { u'N', u'W', u'L', u'R', u'S', u'-', u'+', u' ', u'_', u'\0', u'٣' })
        EXPECT_EQ(faceDigit(QChar(c)), 0) << int(c);
}

TEST(FaceTokens, ALowerCaseLetterIsReturnedAsItStandsAndMatchesNoUpperCaseLetter)
{
    // Neither function folds case, so "a" and "h" stay lower case and never equal the upper-case
    // letters used elsewhere.
    const PartToken part = partFaceToken(QStringLiteral("a10_c20_a11_a11_nnn_f21"), 1);
    EXPECT_EQ(part.letter, QChar(u'a'));
    EXPECT_NE(part.letter, QChar(u'A'));
    const EnemyToken enemy = enemyFaceToken(QStringLiteral("h2_H1_1-_NN_WW_C1"), 1);
    EXPECT_NE(enemy.letter, QChar(u'H'));
}

TEST(FaceTokens, NoCatalogueTokenHasALowerCaseLetter)
{
    BattleState state;
    fillPartCatalogue(state);
    fillEnemyCatalogue(state);
    for (int v = 1; v <= 6; ++v) {
        for (int n = 1; n <= 5; ++n)
            EXPECT_FALSE(partFaceToken(state.PartFaces(n), v).letter.isLower()) << n << " " << v;
        for (int n = 1; n <= kEnemyCatalogueSize; ++n)
            EXPECT_FALSE(enemyFaceToken(state.EnemyFaces(n), v).letter.isLower()) << n << " " << v;
    }
}

TEST(FaceTokens, DieValueOutsideOneToSixIsAnError)
{
    const QString faces = QStringLiteral("A10_C20_A11_A11_NNN_F21");
    // 0, a negative value and 7 all throw from both functions, with the same face code given to
    // each.
    for (int v : { 0, -3, 7 }) {
        EXPECT_THROW(partFaceToken(faces, v), platform::PlatformError) << v;
        EXPECT_THROW(enemyFaceToken(faces, v), platform::PlatformError) << v;
    }
}

} // namespace
