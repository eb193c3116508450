# The game's key art: its own runners, coins, hazards and power-ups on the toy-city street,
# rendered in Cycles. Every picture leaves room for the words the screens lay over it (a logo or
# headline high up, buttons low down); none carries words of its own.
#
#   blender --background --factory-startup --python tools/art/pictures/key_art.py -- ASSETS [NAME ...]
#
#   splash   the first runner sprinting towards the player, coins and a barrier behind
#   poster1  a runner leaping over the barrier along an arc of coins, late afternoon
#   poster2  the five roles side by side on the road at dusk, lights coming on
#   poster3  a runner on a heap of coins with the four power-ups around, noon
#   privacy  the empty street in the morning, calm, for the consent page to stand over
#   shop     the street in the afternoon sun behind the shop's role preview: the road clear
#            where the runner stands, coins in the outer lanes, the far end soft in the haze
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _stage as st  # noqa: E402

# Posters: the design's 9:16 at three quarters of its size. The full-window backgrounds are
# rendered 5:3 (a tall window shows their middle, a wide one the rest beside it), a little
# smaller so that they stay a few hundred kilobytes; the consent page's, under its dimming
# layer and panel, smaller still.
POSTER = (540, 960)
WIDE = (1280, 768)
DIMMED = (1067, 640)
RUNNER = 2.2  # a runner's height on the stage
SAMPLES = int(os.environ.get("PARKOUR_ART_SAMPLES", "128"))  # fewer for a quick look


def splash():
    st.street(seed=3)
    st.model("runner_M1S0", (0.2, 0, 0), turn=16, size=RUNNER * 1.06, clip="run", frame=0)
    st.coin_line(st.LANE, 7, 6, 6.0, z=1.0)
    st.coin_line(-st.LANE, 7, 5, 1.6, z=1.2, arc=2.4)
    st.model("jump_barrier", (-st.LANE, 10.2, 0), size=2.4)
    st.model("power_magnet", (st.LANE - 0.6, 3.5, 1.6), turn=-30, size=1.1)
    st.model("car_saloon", (-st.LANE, 46, 0), size=7.0)
    st.sky()
    st.sun(elevation=42, azimuth=-35)
    st.rim((0.2, 0, 1.4), offset=(-3, 7, 3), strength=500)
    st.camera((1.2, -5.5, 3.3), (0.0, 8.0, 1.4), lens=30)
    st.haze()


def poster1():
    st.street(seed=11)
    # Mid-air over the barrier in a full stride, along an arc of coins.
    st.model("runner_M3S0", (0, 2.2, 1.7), turn=14, size=RUNNER * 1.05, clip="run", frame=0)
    st.model("jump_barrier", (0, 3.4, 0), size=2.4)
    st.coin_line(0, 6.5, 6, 1.7, z=1.2, arc=2.0)
    st.coin_line(st.LANE, 8, 6, 4.0, z=1.0)
    st.model("car_saloon", (-st.LANE, 24, 0), size=7.0)
    st.sky(top=(0.25, 0.45, 0.85), horizon=(0.98, 0.82, 0.62))
    st.sun(elevation=20, azimuth=-50, strength=4.5, colour=(1.0, 0.80, 0.58))
    st.rim((0, 2, 2.6), offset=(3, 6, 2), strength=700, colour=(1.0, 0.85, 0.7))
    st.camera((-2.0, -4.8, 1.1), (0.0, 6.0, 2.9), lens=28)
    st.haze(colour=(0.98, 0.84, 0.68))


def poster2():
    st.street(seed=23, trees=False, lit=0.6)
    roles = ["runner_M2S0", "runner_M5S0", "runner_M1S0", "runner_M3S0", "runner_M4S0"]
    spots = [(-2.0, 1.3), (-1.0, 0.55), (0.0, 0.0), (1.0, 0.55), (2.05, 1.3)]
    turns = [-25, -12, 0, 12, 25]
    frames = [8, 20, 12, 4, 16]
    for name, (x, y), turn, frame in zip(roles, spots, turns, frames):
        st.model(name, (x, y, 0), turn=turn, size=RUNNER, clip="pose" if name == "runner_M1S0" else "f_Idle",
                 frame=frame)
    st.coin_line(0, 8, 8, 2.6, z=1.0)
    st.sky(top=(0.16, 0.22, 0.50), horizon=(0.96, 0.62, 0.48), strength=0.6)
    st.sun(elevation=12, azimuth=40, strength=3.6, colour=(1.0, 0.66, 0.45))
    st.rim((0, 1, 1.4), offset=(0, 7, 3.5), strength=1200, colour=(0.7, 0.8, 1.0), size=8)
    st.camera((0.0, -6.6, 1.25), (0.0, 5.0, 3.3), lens=26)
    st.haze(colour=(0.92, 0.62, 0.55), start=20, amount=0.7)


def poster3():
    st.street(seed=37)
    # A heap of coins in the middle lane, the runner on top with the wave.
    heap = [(0, 0, 0.0), (-0.9, 0.2, 0.0), (0.9, 0.1, 0.0), (-0.45, -0.6, 0.0), (0.5, -0.7, 0.0),
            (-0.4, 0.6, 0.6), (0.45, 0.5, 0.6), (0.0, -0.2, 0.6), (-1.4, -0.5, 0.0), (1.4, -0.4, 0.0),
            (0.0, 0.2, 1.1)]
    for i, (x, y, z) in enumerate(heap):
        st.model("coin", (x, y, z), turn=(i * 37) % 90 - 45, size=1.1)
    st.model("runner_M5S0", (0, 0.2, 1.55), turn=8, size=RUNNER, clip="pose", frame=10)
    powers = [("power_magnet", (-1.9, -0.6, 3.0), -20), ("power_shield", (1.9, -0.4, 3.1), 20),
              ("power_spring", (-2.0, -1.6, 0.2), -15), ("power_boost", (2.0, -1.5, 1.2), 15)]
    for name, where, turn in powers:
        st.model(name, where, turn=turn, size=1.0)
    st.coin_line(-st.LANE, 6, 8, 3.0, z=1.0)
    st.coin_line(st.LANE, 6, 8, 3.0, z=1.0)
    st.sky(top=(0.16, 0.50, 0.95), horizon=(0.80, 0.92, 1.0))
    st.sun(elevation=62, azimuth=-20, strength=3.4)
    st.rim((0, 0, 2.5), offset=(0, 7, 4), strength=700)
    st.camera((0.0, -7.4, 1.9), (0.0, 4.0, 2.8), lens=28)
    st.haze()


def privacy():
    st.street(seed=5)
    st.coin_line(0, 6, 10, 3.0, z=1.0)
    st.model("jump_barrier", (st.LANE, 22, 0), size=2.4)
    st.sky(top=(0.30, 0.58, 0.92), horizon=(0.92, 0.90, 0.88))
    st.sun(elevation=24, azimuth=50, strength=3.0, colour=(1.0, 0.88, 0.74))
    st.camera((0.0, -6.0, 3.2), (0.0, 20.0, 2.4), lens=30)
    st.haze(start=20, amount=0.8)


def shop():
    st.street(seed=3)
    st.coin_line(-st.LANE, 12, 5, 3.5, z=1.0, arc=1.2)
    st.coin_line(st.LANE, 18, 5, 3.5, z=1.0)
    st.model("power_magnet", (-st.LANE, 28, 1.4), turn=-30, size=1.1)
    st.model("jump_barrier", (st.LANE, 34, 0), size=2.4)
    st.sky()
    st.sun(elevation=40, azimuth=-35)
    st.camera((0.0, -5.0, 2.0), (0.0, 24.0, 3.4), lens=30)
    # Hazed sooner than the run's street, so that the preview in front stands out against it.
    st.haze(start=12, depth=120, amount=0.8)


# Name: (stage, picture, size).
PICTURES = {
    "splash": (splash, "Game/UI/Splash/splash_bg.png", WIDE),
    "poster1": (poster1, "Game/Bg/1.png", POSTER),
    "poster2": (poster2, "Game/Bg/2.png", POSTER),
    "poster3": (poster3, "Game/Bg/3.png", POSTER),
    "privacy": (privacy, "Game/UI/Privacy/bg.png", DIMMED),
    "shop": (shop, "Game/UI/Suit/backdrop.png", WIDE),
}


def main():
    assets, names = st.arguments()
    for name in names or PICTURES:
        if name not in PICTURES:
            continue
        build, path, (width, height) = PICTURES[name]
        st.reset()
        build()
        st.render(os.path.join(assets, path), width, height, samples=SAMPLES)


main()
