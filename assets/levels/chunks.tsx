<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="chunks" tilewidth="64" tileheight="64" tilecount="320" columns="20">
 <image source="chunks.png" width="1280" height="1024"/>
 <tile id="0" type="ground">
  <properties>
   <property name="gid" type="int" value="1"/>
   <property name="kind" value="ground"/>
   <property name="layer" value="plain"/>
  </properties>
 </tile>
 <tile id="1" type="rock">
  <properties>
   <property name="gid" type="int" value="2"/>
   <property name="kind" value="rock"/>
   <property name="layer" value="plain"/>
  </properties>
 </tile>
 <tile id="2" type="metal">
  <properties>
   <property name="gid" type="int" value="3"/>
   <property name="kind" value="metal"/>
   <property name="layer" value="plain"/>
  </properties>
 </tile>
 <tile id="3" type="crate_block">
  <properties>
   <property name="gid" type="int" value="4"/>
   <property name="kind" value="crate_block"/>
   <property name="layer" value="plain"/>
  </properties>
 </tile>
 <tile id="100" type="soldier">
  <properties>
   <property name="gid" type="int" value="101"/>
   <property name="kind" value="soldier"/>
   <property name="layer" value="ennemis"/>
  </properties>
 </tile>
 <tile id="101" type="heavy_soldier">
  <properties>
   <property name="gid" type="int" value="102"/>
   <property name="kind" value="heavy_soldier"/>
   <property name="layer" value="ennemis"/>
  </properties>
 </tile>
 <tile id="102" type="grenadier">
  <properties>
   <property name="gid" type="int" value="103"/>
   <property name="kind" value="grenadier"/>
   <property name="layer" value="ennemis"/>
  </properties>
 </tile>
 <tile id="110" type="walker">
  <properties>
   <property name="gid" type="int" value="111"/>
   <property name="kind" value="walker"/>
   <property name="layer" value="ennemis"/>
  </properties>
 </tile>
 <tile id="120" type="drone">
  <properties>
   <property name="gid" type="int" value="121"/>
   <property name="kind" value="drone"/>
   <property name="layer" value="ennemis"/>
  </properties>
 </tile>
 <tile id="130" type="kamikaze">
  <properties>
   <property name="gid" type="int" value="131"/>
   <property name="kind" value="kamikaze"/>
   <property name="layer" value="ennemis"/>
  </properties>
 </tile>
 <tile id="200" type="crate">
  <properties>
   <property name="gid" type="int" value="201"/>
   <property name="kind" value="crate"/>
   <property name="layer" value="elements"/>
  </properties>
 </tile>
 <tile id="201" type="plank">
  <properties>
   <property name="gid" type="int" value="202"/>
   <property name="kind" value="plank"/>
   <property name="layer" value="elements"/>
  </properties>
 </tile>
 <tile id="202" type="barrel">
  <properties>
   <property name="gid" type="int" value="203"/>
   <property name="kind" value="barrel"/>
   <property name="layer" value="elements"/>
  </properties>
 </tile>
 <tile id="203" type="mine">
  <properties>
   <property name="gid" type="int" value="204"/>
   <property name="kind" value="mine"/>
   <property name="layer" value="elements"/>
  </properties>
 </tile>
 <tile id="204" type="metal_crate">
  <properties>
   <property name="gid" type="int" value="205"/>
   <property name="kind" value="metal_crate"/>
   <property name="layer" value="elements"/>
  </properties>
 </tile>
 <tile id="300" type="box_life">
  <properties>
   <property name="gid" type="int" value="301"/>
   <property name="kind" value="box_life"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="301" type="box_ammo">
  <properties>
   <property name="gid" type="int" value="302"/>
   <property name="kind" value="box_ammo"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="302" type="box_vehicle">
  <properties>
   <property name="gid" type="int" value="303"/>
   <property name="kind" value="box_vehicle"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="303" type="box_weapon">
  <properties>
   <property name="gid" type="int" value="304"/>
   <property name="kind" value="box_weapon"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="304" type="box_gun">
  <properties>
   <property name="gid" type="int" value="305"/>
   <property name="kind" value="box_gun"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="305" type="box_kalash">
  <properties>
   <property name="gid" type="int" value="306"/>
   <property name="kind" value="box_kalash"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="306" type="box_pompe">
  <properties>
   <property name="gid" type="int" value="307"/>
   <property name="kind" value="box_pompe"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="307" type="box_gatline">
  <properties>
   <property name="gid" type="int" value="308"/>
   <property name="kind" value="box_gatline"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="308" type="box_grenade_launcher">
  <properties>
   <property name="gid" type="int" value="309"/>
   <property name="kind" value="box_grenade_launcher"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
 <tile id="309" type="box_rocket">
  <properties>
   <property name="gid" type="int" value="310"/>
   <property name="kind" value="box_rocket"/>
   <property name="layer" value="boxes"/>
  </properties>
 </tile>
</tileset>
