# A plug-in bundle's information dictionary, <bundle>/Contents/Info.plist:
# its executable's name and the bundle kind the loader checks.
function(tyx_bundle_infoplist bundle executable)
  file(WRITE ${bundle}/Contents/Info.plist
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<plist version=\"1.0\">
<dict>
\t<key>CFBundleExecutable</key>
\t<string>${executable}</string>
\t<key>CFBundlePackageType</key>
\t<string>iLaX</string>
</dict>
</plist>
")
endfunction()
