#pragma once
// Where the four colour-group games part ways in the routines they share: one record per
// game, read by ColourGroupField, so each routine is written once and its variants are data.

// The point of the field that decides which of two touching balls gives way.
enum class ReferencePoint {
    FieldCentre,   // (left + width / 2, top + height / 2)
    LaunchColumn,  // (left + width / 2, top + height), the middle of the bottom wall
};

// Which of two touching balls is put back to just touch the other.
enum class MovedBall {
    NearerToReference,
    FartherFromReference,
};

// Where a new bullet rests.
enum class LaunchPoint {
    None,         // the game has no bullet
    FieldCentre,  // in the hole at the centre
    BottomEdge,   // centred on the launch column, two pixels above the bottom wall
};

// The colours of the pieces a burst ball splits into.
enum class PieceColours {
    OneDrawnPerBall,    // every piece of a ball takes one colour drawn from the colour set
    OwnOrRecoloured,    // the ball's own; with recolour, by colorcoef percent a drawn one
    FirstOwnRestDrawn,  // the first piece keeps the colour, each further piece draws one
};

// Where the splinters of a burst ball start.
enum class SplinterStart {
    Scattered,  // image corners spread down-right of the centre, as an explosion
    AtCentre,   // image corners on the centre
};

enum class AfterBurst {
    Nothing,
    BurstSound,
    SortByDepth,
};

struct ColourGroupRules {
    // CollideBalls.
    bool impulse;     // the masses exchange an elastic impulse
    bool upwardOnly;  // after the impulse neither ball moves downward
    ReferencePoint reference;
    MovedBall moved;

    // NewBullet.
    LaunchPoint launch;

    // DestroyMarked.
    bool splits;               // a ball wider than explodediameter splits into pieces
    bool wholeWithFewColours;  // nothing splits while fewer than two colours are in play
    PieceColours pieceColours;
    bool shrinkPieceTakingTheRest;  // a piece that would take the whole rest is made 0.95 of it
    int wholeBallScore;             // points for each ball erased whole
    SplinterStart splinters;
    AfterBurst after;

    // DropColourIfGone.
    bool onlyUnmarkedKeepColour;  // the marked group no longer counts for its colour
    double ballGrowthRaise;       // times speedincrease, added to every ball's growth speed
    bool raisesBornGrowth;        // speedincrease is added to both ends of the born range

    // Points the game scores itself, besides wholeBallScore and the doubling of a colour gone.
    int bulletGroupBallScore;  // each ball but the bullet of a group a shot bursts
    int ownColourShotCost;     // taken for every shot that hits its own colour
};

inline constexpr ColourGroupRules kClickoManiaRules = {
    .impulse = true,
    .upwardOnly = true,
    .reference = ReferencePoint::FieldCentre,
    .moved = MovedBall::FartherFromReference,
    .launch = LaunchPoint::None,
    .splits = true,
    .wholeWithFewColours = true,
    .pieceColours = PieceColours::OneDrawnPerBall,
    .shrinkPieceTakingTheRest = false,
    .wholeBallScore = 10,
    .splinters = SplinterStart::Scattered,
    .after = AfterBurst::SortByDepth,
    .onlyUnmarkedKeepColour = true,
    // The balls already on the field keep their growth speed: only new ones grow faster.
    .ballGrowthRaise = 0,
    .raisesBornGrowth = true,
    .bulletGroupBallScore = 0,
    .ownColourShotCost = 0,
};

inline constexpr ColourGroupRules kBubbleShuterRules = {
    .impulse = true,
    .upwardOnly = false,
    .reference = ReferencePoint::LaunchColumn,
    .moved = MovedBall::NearerToReference,
    .launch = LaunchPoint::BottomEdge,
    .splits = true,
    .wholeWithFewColours = false,
    .pieceColours = PieceColours::OwnOrRecoloured,
    .shrinkPieceTakingTheRest = true,
    .wholeBallScore = 0,
    .splinters = SplinterStart::AtCentre,
    .after = AfterBurst::Nothing,
    .onlyUnmarkedKeepColour = false,
    .ballGrowthRaise = 1,
    .raisesBornGrowth = true,
    .bulletGroupBallScore = 10,
    .ownColourShotCost = 0,
};

inline constexpr ColourGroupRules kAsteroidBlasterRules = {
    .impulse = true,
    .upwardOnly = false,
    .reference = ReferencePoint::FieldCentre,
    .moved = MovedBall::NearerToReference,
    .launch = LaunchPoint::FieldCentre,
    .splits = true,
    .wholeWithFewColours = false,
    .pieceColours = PieceColours::FirstOwnRestDrawn,
    .shrinkPieceTakingTheRest = false,
    .wholeBallScore = 10,
    .splinters = SplinterStart::Scattered,
    .after = AfterBurst::BurstSound,
    .onlyUnmarkedKeepColour = false,
    .ballGrowthRaise = 0,
    .raisesBornGrowth = false,
    .bulletGroupBallScore = 0,
    .ownColourShotCost = 10,
};

// Its balls never split: a burst ball is erased or born again (WholeFate).
inline constexpr ColourGroupRules kQuickShuterRules = {
    .impulse = false,
    .upwardOnly = false,
    .reference = ReferencePoint::LaunchColumn,
    .moved = MovedBall::NearerToReference,
    .launch = LaunchPoint::BottomEdge,
    .splits = false,
    .wholeWithFewColours = false,
    .pieceColours = PieceColours::OwnOrRecoloured,
    .shrinkPieceTakingTheRest = false,
    .wholeBallScore = 10,
    .splinters = SplinterStart::AtCentre,
    .after = AfterBurst::Nothing,
    .onlyUnmarkedKeepColour = false,
    .ballGrowthRaise = 100,
    .raisesBornGrowth = true,
    .bulletGroupBallScore = 0,
    .ownColourShotCost = 0,
};
