# The new-game dialog: difficulty, opponent AI and armament for the next battle. Places are in
# twips (15 per pixel). Frames, option buttons, the check box and the button are windows of
# their own above the labels and the picture; each frame is one group of option buttons.
form FRM_New
  caption = "Новая игра"
  scalemode = twips
  client = 8160, 5955
  backcolor = &H00000000&
  font = "MS Sans Serif", 8.25

control frame Frame3
  place = 4560, 3900
  size = 2115, 1095
  borderstyle = none
  backcolor = &H80000007&
  forecolor = &H80000008&
  tabindex = 6

control option Option2(0)
  container = Frame3
  place = 0, 0
  size = 2775, 555
  caption = "Пушка"
  backcolor = &H80000007&
  forecolor = &H8000000B&
  value = 1
  tabindex = 7

control option Option2(1)
  container = Frame3
  place = 0, 420
  size = 2775, 555
  caption = "Корвет"
  backcolor = &H80000007&
  forecolor = &H8000000B&
  value = 0
  tabindex = 8

control frame Frame2
  place = 2640, 3960
  size = 1935, 975
  caption = "Frame2"
  borderstyle = single
  backcolor = &H80000007&
  tabindex = 9

control option Option1(0)
  container = Frame2
  place = 0, -60
  size = 2775, 555
  caption = "Спонсоны"
  backcolor = &H80000007&
  forecolor = &H8000000B&
  value = 1
  tabindex = 10

control option Option1(1)
  container = Frame2
  place = 0, 360
  size = 2775, 555
  caption = "Десант"
  backcolor = &H80000007&
  forecolor = &H8000000B&
  value = 0
  tabindex = 11

control frame Frame1
  place = 2880, 1920
  size = 3195, 1635
  borderstyle = none
  backcolor = &H80000007&
  forecolor = &H80000008&
  tabindex = 1

control checkbox Check_AI
  container = Frame1
  place = 0, 1140
  size = 3975, 375
  caption = "ИИ (искусственный интелект)"
  backcolor = &H00000000&
  forecolor = &H80000005&
  value = 0
  tabindex = 5

control option Option_level(0)
  container = Frame1
  place = 0, 0
  size = 3255, 375
  caption = "Легкая"
  backcolor = &H00000000&
  forecolor = &H80000005&
  value = 1
  tabindex = 2

control option Option_level(1)
  container = Frame1
  place = 0, 405
  size = 3255, 375
  caption = "Средняя"
  backcolor = &H00000000&
  forecolor = &H80000005&
  value = 0
  tabindex = 3

control option Option_level(2)
  container = Frame1
  place = 0, 780
  size = 3255, 375
  caption = "Ультра"
  backcolor = &H00000000&
  forecolor = &H80000005&
  value = 0
  tabindex = 4

control button Command1
  place = 2760, 5100
  size = 2880, 525
  caption = "Новая игра"
  style = graphical
  picture = :/assets/button_face.jpg
  backcolor = &H00FFFFFF&
  font = "Times New Roman", 20.25, bold, charset 204
  tabindex = 0

control label Label2
  place = 3060, 3540
  size = 2355, 375
  caption = "Вооружение"
  backstyle = transparent
  alignment = center
  forecolor = &H00FFFFFF&
  font = "Times New Roman", 12, bold, charset 204

control label Label1
  place = 3060, 1620
  size = 2355, 315
  caption = "Сложность"
  backstyle = transparent
  alignment = center
  forecolor = &H00FFFFFF&
  font = "Times New Roman", 12, bold, charset 204

control image Image1
  place = 2580, 240
  size = 3150, 1275
  picture = :/assets/title.gif
