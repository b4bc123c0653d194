# The game window: the board, the battle log, the status line, the turn buttons, the help
# frame and the menu bar. Controls are listed front-most first; buttons, the text box and the
# frame are windows of their own and always lie above the pictures, labels and shapes.
form Varnok
  caption = "Varnok Trundeck"
  scalemode = pixels
  client = 900, 638
  picture = :/assets/battlefield.jpg
  font = "Times New Roman", 9.75, charset 204
menu new_game(0)
  caption = "Новая игра"
menu option(1)
  caption = "Опции"
menu exit(2)
  caption = "Выход"
menu help(4)
  caption = "Помощь"

control button Command2
  place = 730, 455
  size = 98, 33
  caption = "Бросить"
  style = graphical
  picture = :/assets/button_face.jpg
  backcolor = &H00FFFFFF&
  font = "Times New Roman", 14.25, bold, charset 204
  tabindex = 0

control timer Timer1
  interval = 1000
  enabled = false

control user PictureClip1
  class = PicClip.PictureClip
  place = 0, 0
  size = 30, 32
  visible = false
  bag.rows = 6
  bag.cols = 1
  bag.picture = picture(:/assets/dice.bmp)

control button CMD_plus_minus(2)
  place = 791, 415
  size = 37, 35
  caption = "+"
  font = "MS Sans Serif", 18
  tabindex = 2

control button CMD_plus_minus(1)
  place = 730, 415
  size = 37, 35
  caption = "-"
  font = "MS Sans Serif", 18
  tabindex = 1

control button Command1
  place = 730, 495
  size = 98, 33
  caption = "Ход"
  style = graphical
  picture = :/assets/button_face.jpg
  backcolor = &H00FFFFFF&
  font = "Times New Roman", 18, bold, charset 204
  tabindex = 3

control frame Frame1
  place = 10, 630
  size = 896, 436
  caption = "Помощь"
  borderstyle = single
  backcolor = &H00FFFFFF&
  font = "MS Sans Serif", 8.25
  visible = false
  tabindex = 5

control button frame1Close
  container = Frame1
  place = 805, 400
  size = 86, 31
  caption = "Закрыть"
  font = "MS Sans Serif", 8.25
  tabindex = 6

control image Image2
  container = Frame1
  place = 5, 15
  size = 915, 424
  picture = :/assets/help_legend.jpg

control textbox TXT_Debug
  place = 690, 90
  size = 193, 269
  text = ""
  backcolor = &H00000000&
  forecolor = &H00E0E0E0&
  font = "Times New Roman", 9, bold, charset 204
  tabindex = 4

control label Label2
  place = 805, 605
  size = 26, 21
  caption = "Label2"
  backstyle = opaque
  backcolor = &H00C0FFFF&

control label Label1
  place = 835, 605
  size = 26, 21
  caption = "Label1"
  backstyle = opaque
  backcolor = &H8000000F&

control image ImageEnemy(7)
  place = 24, 144
  size = 200, 141
  picture = :/assets/enemy_07.jpg

control image ImageEnemy(9)
  place = 472, 160
  size = 200, 141
  picture = :/assets/enemy_09.jpg

control image ImageEnemy(8)
  place = 232, 160
  size = 200, 141
  picture = :/assets/enemy_08.jpg

control image ImageEnemy(10)
  place = 25, 180
  size = 200, 141
  picture = :/assets/enemy_10.jpg

control image ImageEnemy(11)
  place = 240, 190
  size = 200, 141
  picture = :/assets/enemy_11.jpg

control label LbPos(0)
  place = 10, 20
  size = 16, 21
  caption = "0"
  backstyle = transparent
  forecolor = &H8000000B&
  visible = false

control user iExpl
  class = Varnok_Trundeck.AlphaImage
  place = 365, 15
  visible = false
  bag._extentx = 1984
  bag._extenty = 1984
  bag.maskcolor = 0
  bag.picture = picture(:/assets/explosion.gif)

control image Image_cubic_enemy(3)
  place = 624, 192
  size = 30, 30

control image Image_cubic_enemy(1)
  place = 180, 188
  size = 30, 30

control image Image_cubic_enemy(2)
  place = 396, 192
  size = 30, 30

control shape XYCubic
  place = 690, 365
  size = 37, 41
  bordercolor = &H80000000&
  visible = false

control image Image1
  place = 680, 8
  size = 210, 85
  picture = :/assets/title.gif

control shape Sh_Attack
  place = 20, 168
  size = 657, 161
  bordercolor = &H0000FF00&
  borderwidth = 2
  visible = false

control label LB_Enemy_D(5)
  place = 392, 264
  size = 29, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 15.75, bold, charset 204

control label LB_Enemy_D(4)
  place = 168, 264
  size = 29, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 15.75, bold, charset 204

control shape Sh_Hull(3)
  place = 472, 372
  size = 181, 257
  bordercolor = &H0000FF00&
  borderwidth = 2
  visible = false

control shape Sh_Hull(1)
  place = 32, 372
  size = 181, 257
  bordercolor = &H0000FF00&
  borderwidth = 2
  visible = false

control label LB_Mess
  place = 76, 330
  size = 533, 49
  caption = "Ход игрока"
  backstyle = transparent
  alignment = center
  forecolor = &H000000FF&
  font = "Times New Roman", 26.25, charset 204
  visible = false

control image Image_cubic(4)
  place = 700, 600
  size = 25, 25

control image Image_cubic(3)
  place = 696, 472
  size = 25, 25

control image Image_cubic(2)
  place = 704, 512
  size = 25, 25

control image Image_cubic(1)
  place = 704, 560
  size = 25, 25

control label LB_Tank_D(3)
  place = 604, 436
  size = 29, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 20.25, bold, charset 204

control label LB_Tank_D(2)
  place = 376, 436
  size = 33, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 20.25, bold, charset 204

control label LB_Tank_D(1)
  place = 160, 436
  size = 33, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 20.25, bold, charset 204

control label LB_Enemy_D(6)
  place = 616, 264
  size = 29, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 15.75, bold, charset 204

control label LB_Enemy_D(3)
  place = 616, 116
  size = 29, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 15.75, bold, charset 204

control label LB_Enemy_D(2)
  place = 392, 116
  size = 29, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 15.75, bold, charset 204

control label LB_Enemy_D(1)
  place = 168, 116
  size = 29, 25
  caption = "0"
  backstyle = transparent
  alignment = center
  forecolor = &H80000008&
  font = "Times New Roman", 15.75, bold, charset 204

control shape Sh_fix
  place = 20, 370
  size = 621, 261
  bordercolor = &H0000FF00&
  borderwidth = 2
  visible = false

control shape Sh_Hull(2)
  place = 248, 372
  size = 181, 257
  bordercolor = &H0000FF00&
  borderwidth = 2
  visible = false

control image ImageEnemy(5)
  place = 250, 80
  size = 200, 141
  picture = :/assets/enemy_05.jpg

control image ImageEnemy(4)
  place = 95, 96
  size = 200, 141
  picture = :/assets/enemy_04.jpg

control image ImageEnemy(2)
  place = 230, 25
  size = 200, 141
  picture = :/assets/enemy_02.jpg

control image ImageEnemy(1)
  place = 30, 20
  size = 200, 141
  picture = :/assets/enemy_01.jpg

control label LB_Cubic(4)
  place = 696, 596
  size = 33, 33
  caption = ""
  backstyle = opaque
  backcolor = &H0000C000&
  visible = false

control label LB_Cubic(3)
  place = 700, 468
  size = 33, 33
  caption = ""
  backstyle = opaque
  backcolor = &H0000C000&
  visible = false

control label LB_Cubic(2)
  place = 696, 508
  size = 33, 33
  caption = ""
  backstyle = opaque
  backcolor = &H0000C000&
  visible = false

control label LB_Cubic(1)
  place = 700, 556
  size = 33, 33
  caption = ""
  backstyle = opaque
  backcolor = &H0000C000&
  visible = false

control image ImageEnemy(12)
  place = 470, 190
  size = 200, 141
  picture = :/assets/enemy_12.jpg

control image ImageEnemy(6)
  place = 475, 90
  size = 200, 141
  picture = :/assets/enemy_06.jpg

control image ImageEnemy(3)
  place = 464, 20
  size = 200, 141
  picture = :/assets/enemy_03.jpg

control user Image_tank(1)
  class = Varnok_Trundeck.AlphaImage
  place = 35, 375
  bag._extentx = 4577
  bag._extenty = 6615
  bag.picture = picture(:/assets/part_1.jpg)

control user Image_tank(2)
  class = Varnok_Trundeck.AlphaImage
  place = 250, 375
  bag._extentx = 4577
  bag._extenty = 6615
  bag.picture = picture(:/assets/part_2.jpg)

control user Image_tank(3)
  class = Varnok_Trundeck.AlphaImage
  place = 475, 375
  bag._extentx = 4577
  bag._extenty = 6615
  bag.picture = picture(:/assets/part_3.jpg)

control user Image_tank(5)
  class = Varnok_Trundeck.AlphaImage
  place = 20, 345
  bag._extentx = 4577
  bag._extenty = 6615
  bag.picture = picture(:/assets/part_5.jpg)
  visible = false

control user Image_tank(4)
  class = Varnok_Trundeck.AlphaImage
  place = 490, 340
  bag._extentx = 4577
  bag._extenty = 6615
  bag.picture = picture(:/assets/part_4.jpg)
  visible = false
