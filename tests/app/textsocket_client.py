#!/usr/bin/env python3
"""A reading tool on the text socket: it connects to orv while the demo sits
at its title, then orv plays the demo's first scene headless; the client
receives every page's text, in order, as plain-text messages (the same pages
the text-out file of that run lists), and the connection ends with the run.

usage: textsocket_client.py ORV_PROGRAM
"""
import asyncio
import json
import os
import socket
import subprocess
import sys
import tempfile

import websockets

# Frames at the title before its start button is clicked, long enough for
# the client to connect; then a click every CLICK_FRAMES turns the page.
TITLE_FRAMES = 900
CLICK_FRAMES = 12
PAGES = 6
CONNECT_SECONDS = 20

FIRST_SCENE = [
    "夜の駅。最後の電車が出たあと、ホームには誰もいない。",
    "こんばんは。今夜は星がよく見えるね。",
    "やあ、ミナ。待たせたかな。",
    "空を見上げると、北の星が光っていた。",
    "あの星をたどれば、きっと家に帰れるよ。",
    "二人は並んで、しばらく黙って空を見ていた。",
]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def input_script():
    lines = [f"{TITLE_FRAMES} move 100 670", f"{TITLE_FRAMES} click 100 670",
             f"{TITLE_FRAMES + 2} click 100 670"]
    story = TITLE_FRAMES + 3
    lines += [f"{story + page * CLICK_FRAMES} click 300 300" for page in range(1, PAGES + 1)]
    return "\n".join(lines) + "\n", story + (PAGES + 1) * CLICK_FRAMES


async def receive(port, run):
    deadline = asyncio.get_running_loop().time() + CONNECT_SECONDS
    while True:
        try:
            connection = await websockets.connect(f"ws://127.0.0.1:{port}/")
            break
        except OSError:
            if run.poll() is not None or asyncio.get_running_loop().time() > deadline:
                raise RuntimeError("the text socket never answered")
            await asyncio.sleep(0.01)
    texts = []
    try:
        async for message in connection:
            assert isinstance(message, str), "a page came as binary"
            texts.append(message)
    except websockets.ConnectionClosed:
        pass
    return texts


def main():
    orv = sys.argv[1]
    port = free_port()
    with tempfile.TemporaryDirectory() as folder:
        script, frames = input_script()
        with open(os.path.join(folder, "input.txt"), "w") as file:
            file.write(script)
        os.makedirs(os.path.join(folder, "data", "tinsel-hats-gw", "ペロナリ -灯りの部屋-"))
        with open(os.path.join(folder, "data", "tinsel-hats-gw", "ペロナリ -灯りの部屋-", "menu.inf"), "w") as file:
            file.write("FontSpeed=0\r\n")
        environment = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"),
                           XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_RUNTIME_DIR=folder)
        pages = os.path.join(folder, "pages.jsonl")
        run = subprocess.Popen([orv, "--headless", "--frames", str(frames), "--input",
                                os.path.join(folder, "input.txt"), "--text-socket", str(port),
                                "--text-out", pages], env=environment)
        texts = asyncio.run(receive(port, run))
        if run.wait() != 0:
            sys.exit(f"orv ended with {run.returncode}")
        with open(pages, encoding="utf-8") as file:
            written = [json.loads(line)["text"] for line in file]
    if texts != written:
        sys.exit(f"the socket sent {texts}\nbut the pages were {written}")
    if texts[:PAGES] != FIRST_SCENE:
        sys.exit(f"the first scene came as {texts[:PAGES]}")
    print(f"{len(texts)} pages received in order")


if __name__ == "__main__":
    main()
