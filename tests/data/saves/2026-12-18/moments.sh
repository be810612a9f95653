# The kept files made from the demo of this day (read by kept.sh).

# The table of the kept files (its fields: kept.sh).
KEPT='
SAVEDATA.001|305 command 42201|^wait: 12 |12 click 640 300; 20 click 640 300|30|^wait: 12 |the first choice, waiting for a row
SAVEDATA.002|425 command 42202|^wait: 12 |12 click 640 300; 20 click 640 300|30|^wait: 12 |the second choice, whose rows preview a picture and a voice
SAVEDATA.003|490 command 42203|^zapping=2 active=0|12 click 640 300|20|^zapping=2 active=0|a zapping point: two routes set up, the first one running
SAVEDATA.004|1125 command 42204|^transition running=1 type=7 |12 click 640 300; 20 click 640 300|25|^transition running=1 type=7 |a line wipe in progress while the script waits for it
SAVEDATA.005|1235 command 42205|^transition running=1 type=32767 .* background=1||8|^object list=0 place=0 name=night.sg |a rule-mask transition running behind a message; it loads finished, the night behind the message
SAVEDATA.006|1405 command 42206|^pagescreen=0 |12 click 640 300; 20 click 640 300|30|^pagescreen=0 |the map page screen
SAVEDATA.007|1430 command 42207|^pagescreen=1 |12 click 640 300; 20 click 640 300; 35 click 1220 663|45|^pagescreen=1 |the hint board
SAVEDATA.008|1480 click 640 440|^pagescreen=2 open=save |12 click 640 300; 20 click 640 300; 35 click 1220 663; 50 click 1220 663; 60 click 290 430|70|^pagescreen=2 open=save |the main menu, saved through its save button and the save screen
SAVEDATA.009|880 command 42209|^backlog open=1 |12 wheel 1|16|^backlog open=1 |the backlog open over a page
SAVEDATA.010|1510 command 42210|^pagescreen=2 open=config |12 click 640 300; 20 click 640 300; 35 click 1220 663; 50 click 1220 663; 60 click 310 650|70|^pagescreen=2 open=config |the configuration screen open over the main menu
SAVEDATA.101|1020 command 40033|^  \[1\] saves position 72 |12 click 640 300|20|^  \[1\] saves position 72 |quick save 3 (the newest): the second page of the diary
SAVEDATA.102|990 command 40033|^  \[1\] saves position 36 |12 click 640 300|20|^  \[1\] saves position 36 |quick save 2: the first page of the diary
SAVEDATA.103|700 command 40033|^  \[1\] pictures position 200 |12 click 640 300|20|^  \[1\] pictures position 160 |quick save 1: the picture scene, two characters in the room in the rain
SAVEDATA.104|||12 click 640 300; 20 click 640 300|30|^zapping=2 active=0|the automatic quick save before the routes are set up
SAVEDATA.105|||12 click 640 300; 20 click 640 300|30|^wait: 12 |the automatic quick save before the second choice
SAVEDATA.106|||12 click 640 300; 20 click 640 300|30|^wait: 12 |the automatic quick save before the first choice
SAVEDATA.G||||10|^globals: .*HSC\[1\]=1|the global file written as the run ended: read marks and gallery flags
'

# The pointer on the title's start button (a click ends its fade in, the
# button fades it out, a click ends that fade), then a click on the middle
# of the picture every 15 frames, which reads every page and takes the first
# row of every choice, up to the map; on the way the wheel opens the backlog
# and a right click closes it. The back button (which is also the hint
# board's) leaves the map and then the hint board; on the main menu its save
# button opens the save screen, a right click closes it, and its
# configuration button opens that screen. The saves of the table come in
# between.
LAST=1520
play_input() {
  printf '1 move 100 670\n1 click 100 670\n3 click 100 670\n'
  for frame in $(seq 40 15 1390); do printf '%d click 640 300\n' "$frame"; done
  printf '876 wheel 1\n884 click 640 300 right\n'
  printf '1415 click 1220 663\n1445 click 1220 663\n'
  printf '1460 click 290 430\n1490 click 640 300 right\n1500 click 310 650\n'
  for name in $(kept_names); do input_lines "$(kept_field "$name" 2)"; done
}

# The game data the kept files load from, so that no change to the demo
# changes what they load: "PACK HOW MEMBER..." (no member: all of them),
# where HOW is
#   as-is   the members as the demo has them
#   blank   still pictures replaced by empty ones of the same size: no state
#           depends on their pixels
#   vorbis  sounds stored as Ogg Vorbis, the same sound in fewer bytes
# make.sh checks that every file loads to the same state from this data as
# from the whole demo.
PINNED='
misc/script.pk as-is
misc/se.pk as-is
misc/bg.pk blank night.sg platform.sg room.sg room_night.sg room_rain.sg
misc/chr.pk as-is mina.sg
misc/chr.pk blank mika.sg ren.sg
sound/music.pk as-is evening.px tune.px
sound/env.pk as-is rain.px
voice/voice.pk vorbis ka_0002.px
'

