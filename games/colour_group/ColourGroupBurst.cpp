// The burst of a marked group: its balls leave the field with their splinters, and a wide
// ball leaves pieces behind; and the bookkeeping of a colour that has gone from the field.

#include <algorithm>
#include <cmath>

#include "engine/OEngine.h"
#include "engine/OSound.h"
#include "game/Ball.h"
#include "games/colour_group/ColourGroupField.h"

namespace {

constexpr double kPercent = 100;
// A piece that would take the whole rest of a ball is made this much of it.
constexpr double kRestShare = 0.95;
// How often a direction equal to no direction is drawn again.
constexpr int kDirectionAttempts = 8;

GameField::SplinterPlacement SplinterPlacementOf(SplinterStart start)
{
    return start == SplinterStart::Scattered ? GameField::SplinterPlacement::Scattered
                                             : GameField::SplinterPlacement::CornerOnCentre;
}

}  // namespace

void ColourGroupField::DestroyMarked(bool keepWhole, bool recolour, WholeFate whole)
{
    const bool fewColours = rules.wholeWithFewColours && colourSet.size() < 2;
    // Pieces of every ball split in this call keep later pieces off them.
    std::vector<Piece> pieces;
    std::vector<int> erased;
    for (int index : markedList) {
        const BurstSite site = SiteOf(balls[index]);
        engine->RemoveClip(balls[index]);
        balls[index] = nullptr;
        int colour = site.colour;
        if (rules.pieceColours == PieceColours::OwnOrRecoloured && recolour &&
            RandomRange(0, kPercent) < colorcoef)
            colour = DrawColour();

        if (Splits(site, keepWhole, fewColours)) {
            Split(index, site, colour, pieces);
        } else if (whole == WholeFate::Reborn) {
            Rebirth(index, site.colour);
        } else {
            erased.push_back(index);
            AddScore(rules.wholeBallScore);
        }
        AddSplinters(site, splintersnumber, SplinterPlacementOf(rules.splinters), borndiametermax);
    }
    EraseSlots(erased);

    if (rules.after == AfterBurst::BurstSound)
        sound->Play(kSoundBurst, true);
    else if (rules.after == AfterBurst::SortByDepth)
        engine->SortClipsByDepth();
}

bool ColourGroupField::Splits(const BurstSite& site, bool keepWhole, bool fewColours) const
{
    return rules.splits && !keepWhole && !fewColours && site.frameWidth - explodediameter > 0;
}

void ColourGroupField::Split(int index, const BurstSite& site, int colour,
                             std::vector<Piece>& pieces)
{
    if (rules.pieceColours == PieceColours::OneDrawnPerBall)
        colour = DrawColour();
    const double w = site.frameWidth;

    // Every piece touches the old outline from inside, towards a random point of the field.
    const double first = std::max(w * coef, borndiametermin);
    const OVector at = site.centre + ((w - first) / 2) * DirectionFrom(site.centre);
    balls[index] = MakePiece(colour, at, first);
    pieces.push_back({at, first});

    double rest = w - first;
    for (int attempt = 0; rest > borndiametermin && attempt < kPieceAttempts; ++attempt) {
        double size = std::min(RandomRange(borndiametermin, rest), borndiametermax);
        if (rules.shrinkPieceTakingTheRest && size >= rest)
            size *= kRestShare;
        // Without born sizes nothing more can be placed.
        if (size <= 0)
            break;
        const Piece candidate{site.centre + ((w - size) / 2) * DirectionFrom(site.centre), size};
        if (OverlapsAny(candidate, pieces))
            continue;
        const bool drawn = rules.pieceColours == PieceColours::FirstOwnRestDrawn;
        balls.push_back(MakePiece(drawn ? DrawColour() : colour, candidate.centre, size));
        pieces.push_back(candidate);
        rest -= size;
    }
}

Ball* ColourGroupField::MakePiece(int colour, const OVector& centre, double diameter)
{
    Ball* piece = NewBall(colour);
    piece->SetDiameter(diameter);
    piece->SetCentre(centre.x, centre.y, 0);
    piece->vy = RandomRange(bornspeedmin, bornspeedmax);
    piece->vx = RandomRange(bornspeedmin, bornspeedmax);
    piece->growthSpeed = DrawGrowthSpeed();
    piece->mass = DrawMass();
    PutOnScreen(piece);
    return piece;
}

OVector ColourGroupField::DirectionFrom(const OVector& centre) const
{
    for (int attempt = 0; attempt < kDirectionAttempts; ++attempt) {
        const double tx = RandomRange(left, left + width);
        const double ty = RandomRange(top, top + height);
        const OVector towards{tx - centre.x, ty - centre.y, 0};
        const double length = std::sqrt(Dot(towards, towards));
        if (length > 0)
            return (1 / length) * towards;
    }
    // A field without area has no point apart from the centre.
    return {1, 0, 0};
}

bool ColourGroupField::OverlapsAny(const Piece& candidate, const std::vector<Piece>& pieces) const
{
    return std::any_of(pieces.begin(), pieces.end(), [&candidate](const Piece& piece) {
        const double reach = candidate.diameter / 2 + piece.diameter / 2;
        return reach * reach > Distance2(candidate.centre, piece.centre);
    });
}

void ColourGroupField::Rebirth(int index, int colour)
{
    balls[index] = RebornBall(colour);
    if (RandomRange(0, kPercent) < colorcoef)
        balls.push_back(RebornBall(colour));
}

Ball* ColourGroupField::RebornBall(int colour)
{
    Ball* ball = NewBall(colour);
    // Born again at whole pixels, anywhere above the bottom margin, over whatever is there.
    ball->smooth = false;
    const double x = RandomRange(left + borndiametermax, left + width - borndiametermax);
    const double y = RandomRange(top + borndiametermax, top + height - boxsize);
    ball->SetCentre(x, y, 0);
    ball->growthSpeed = DrawGrowthSpeed();
    ball->mass = DrawMass();
    ball->vx = 0;
    ball->vy = 0;
    ball->SetDiameter(RandomRange(borndiametermin, borndiametermax));
    PutOnScreen(ball);
    return ball;
}

void ColourGroupField::EraseSlots(std::vector<int>& slots)
{
    // From the highest down, so the lower indices stay where they are.
    std::sort(slots.begin(), slots.end());
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        balls.erase(balls.begin() + *it);
}

bool ColourGroupField::DropColourIfGone(int colour)
{
    const bool onField = std::any_of(balls.begin(), balls.end(), [this, colour](const Ball* ball) {
        return ball->colour == colour && !(rules.onlyUnmarkedKeepColour && ball->marked);
    });
    if (onField)
        return false;
    const auto it = std::find(colourSet.begin(), colourSet.end(), colour);
    if (it != colourSet.end())
        colourSet.erase(it);
    if (rules.ballGrowthRaise != 0)
        for (Ball* ball : balls)
            ball->growthSpeed += rules.ballGrowthRaise * speedincrease;
    if (rules.raisesBornGrowth) {
        borngrovspeedmin += speedincrease;
        borngrovspeedmax += speedincrease;
    }
    // Doubled even for a colour that had already left the set.
    AddScore(Score());
    return true;
}
