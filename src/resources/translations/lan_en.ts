<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Multi-pdf</source>
        <translation>Multi-pdf</translation>
    </message>
    <message>
        <source>Merge image</source>
        <translation>Merge image</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Assist cam</source>
        <translation>Assist cam</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Captrue</source>
        <translation>Captrue</translation>
    </message>
    <message>
        <source>Start captrue</source>
        <translation>Start captrue</translation>
    </message>
    <message>
        <source>Stop captrue</source>
        <translation>Stop captrue</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Camera image merging</source>
        <translation>Camera image merging</translation>
    </message>
    <message>
        <source>Searchable PDF</source>
        <translation>Searchable PDF</translation>
    </message>
    <message>
        <source>Checking page %1 of %2</source>
        <translation>Checking page %1 of %2</translation>
    </message>
    <message>
        <source>Writing page %1 of %2</source>
        <translation>Writing page %1 of %2</translation>
    </message>
    <message>
        <source>Reading the text of page %1 of %2</source>
        <translation>Reading the text of page %1 of %2</translation>
    </message>
    <message>
        <source>Export cancelled: nothing was written</source>
        <translation>Export cancelled: nothing was written</translation>
    </message>
    <message>
        <source>Trimming</source>
        <translation>Trimming</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Format type</source>
        <translation>Format type</translation>
    </message>
    <message>
        <source>Crop mode</source>
        <translation>Crop mode</translation>
    </message>
    <message>
        <source>Effect mode</source>
        <translation>Effect mode</translation>
    </message>
    <message>
        <source>Name type</source>
        <translation>Name type</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Barcode/QR code</source>
        <translation>Barcode/QR code</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>QR code</translation>
    </message>
    <message>
        <source>Video format</source>
        <translation>Video format</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Jpg quality</source>
        <translation>Jpg quality</translation>
    </message>
    <message>
        <source>Save path</source>
        <translation>Save path</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Merging position</source>
        <translation>Merging position</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Nothing saved: no picture from the camera</source>
        <translation>Nothing saved: no picture from the camera</translation>
    </message>
    <message>
        <source>No page found</source>
        <translation>No page found</translation>
    </message>
    <message>
        <source>Nothing saved: the crop area lies outside the picture</source>
        <translation>Nothing saved: the crop area lies outside the picture</translation>
    </message>
    <message>
        <source>Nothing saved: the folder is not writable</source>
        <translation>Nothing saved: the folder is not writable</translation>
    </message>
    <message>
        <source>Nothing saved: the disk is full or the file could not be written</source>
        <translation>Nothing saved: the disk is full or the file could not be written</translation>
    </message>
    <message>
        <source>Nothing saved: the picture could not be encoded</source>
        <translation>Nothing saved: the picture could not be encoded</translation>
    </message>
    <message>
        <source>Saved without enlargement: the enlarged picture could not be written</source>
        <translation>Saved without enlargement: the enlarged picture could not be written</translation>
    </message>
    <message>
        <source>The settings cannot be saved: the settings file is not writable</source>
        <translation>The settings cannot be saved: the settings file is not writable</translation>
    </message>
    <message>
        <source>Wait for the next page...</source>
        <translation>Wait for the next page...</translation>
    </message>
    <message>
        <source>Automatic capture needs an open camera.</source>
        <translation>Automatic capture needs an open camera.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Add file</translation>
    </message>
    <message>
        <source>Rotate left</source>
        <translation>Rotate left</translation>
    </message>
    <message>
        <source>Rotate right</source>
        <translation>Rotate right</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>Screen adaption</source>
        <translation>Screen adaption</translation>
    </message>
    <message>
        <source>No crop</source>
        <translation>No crop</translation>
    </message>
    <message>
        <source>Automatic crop</source>
        <translation>Automatic crop</translation>
    </message>
    <message>
        <source>Manual crop</source>
        <translation>Manual crop</translation>
    </message>
    <message>
        <source>Multi-graph crop</source>
        <translation>Multi-graph crop</translation>
    </message>
    <message>
        <source>Original color</source>
        <translation>Original color</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Binarization</source>
        <translation>Binarization</translation>
    </message>
    <message>
        <source>Document optimization</source>
        <translation>Document optimization</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Name as folder</source>
        <translation>Name as folder</translation>
    </message>
    <message>
        <source>Barcode number</source>
        <translation>Barcode number</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>Upper left</source>
        <translation>Upper left</translation>
    </message>
    <message>
        <source>Upper right</source>
        <translation>Upper right</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Middle</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>Open a folder</source>
        <translation>Open a folder</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Insert photo</source>
        <translation>Insert photo</translation>
    </message>
    <message>
        <source>Shift up</source>
        <translation>Shift up</translation>
    </message>
    <message>
        <source>Shift down</source>
        <translation>Shift down</translation>
    </message>
    <message>
        <source>No camera!</source>
        <translation>No camera!</translation>
    </message>
    <message>
        <source>The camera could not be opened</source>
        <translation>The camera could not be opened</translation>
    </message>
    <message>
        <source>The camera delivers no picture</source>
        <translation>The camera delivers no picture</translation>
    </message>
    <message>
        <source>The assist camera could not be opened</source>
        <translation>The assist camera could not be opened</translation>
    </message>
    <message>
        <source>The assist camera delivers no picture</source>
        <translation>The assist camera delivers no picture</translation>
    </message>
    <message>
        <source>The camera offers no resolution the preview can use</source>
        <translation>The camera offers no resolution the preview can use</translation>
    </message>
    <message>
        <source>This camera cannot serve as the main camera; the main camera is used again</source>
        <translation>This camera cannot serve as the main camera; the main camera is used again</translation>
    </message>
    <message>
        <source>The camera was unplugged</source>
        <translation>The camera was unplugged</translation>
    </message>
    <message>
        <source>Some virtual cameras could not be loaded</source>
        <translation>Some virtual cameras could not be loaded</translation>
    </message>
    <message>
        <source>Recording failed!</source>
        <translation>Recording failed!</translation>
    </message>
    <message>
        <source>Export PDF failed!</source>
        <translation>Export PDF failed!</translation>
    </message>
    <message>
        <source>Not added, the picture is too large: %1</source>
        <translation>Not added, the picture is too large: %1</translation>
    </message>
    <message>
        <source>Left out of the PDF (missing, incomplete or not a JPEG or PNG picture): %1</source>
        <translation>Left out of the PDF (missing, incomplete or not a JPEG or PNG picture): %1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>No assist camera is connected.</source>
        <translation>No assist camera is connected.</translation>
    </message>
    <message>
        <source>The assist camera stopped. Press Open to start it again.</source>
        <translation>The assist camera stopped. Press Open to start it again.</translation>
    </message>
    <message>
        <source>No picture from the assist camera: nothing was written.</source>
        <translation>No picture from the assist camera: nothing was written.</translation>
    </message>
    <message>
        <source>No picture from the assist camera: its file was not written.</source>
        <translation>No picture from the assist camera: its file was not written.</translation>
    </message>
    <message>
        <source>The page was not captured, so this set cannot be merged.</source>
        <translation>The page was not captured, so this set cannot be merged.</translation>
    </message>
    <message>
        <source>A page of the set is missing or unreadable: nothing was merged. The pages stay in the save folder.</source>
        <translation>A page of the set is missing or unreadable: nothing was merged. The pages stay in the save folder.</translation>
    </message>
    <message>
        <source>The merged picture could not be written: the pages stay in the save folder.</source>
        <translation>The merged picture could not be written: the pages stay in the save folder.</translation>
    </message>
    <message>
        <source>The merged picture is too large to be made: the pages stay in the save folder.</source>
        <translation>The merged picture is too large to be made: the pages stay in the save folder.</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Open the save folder %1</source>
        <translation>Open the save folder %1</translation>
    </message>
    <message>
        <source>Select the save folder</source>
        <translation>Select the save folder</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>About Calmerix</source>
        <translation>About Calmerix</translation>
    </message>
    <message>
        <source>Calmerix %1
For USB document cameras.
Licence: %2</source>
        <translation>Calmerix %1
For USB document cameras.
Licence: %2</translation>
    </message>
    <message>
        <source>The recording was kept up to its last whole second.</source>
        <translation>The recording was kept up to its last whole second.</translation>
    </message>
    <message>
        <source>Nothing of the recording could be kept; its file was removed.</source>
        <translation>Nothing of the recording could be kept; its file was removed.</translation>
    </message>
    <message>
        <source>%1 (interpolated)</source>
        <translation>%1 (interpolated)</translation>
    </message>
    <message>
        <source>No code was found on the page: saved as %1</source>
        <translation>No code was found on the page: saved as %1</translation>
    </message>
    <message>
        <source>Delete the ticked file %1?</source>
        <translation>Delete the ticked file %1?</translation>
    </message>
    <message>
        <source>Delete the selected file %1?</source>
        <translation>Delete the selected file %1?</translation>
    </message>
    <message>
        <source>Delete %1 ticked files (%2)?</source>
        <translation>Delete %1 ticked files (%2)?</translation>
    </message>
    <message>
        <source>Delete %1 selected files (%2)?</source>
        <translation>Delete %1 selected files (%2)?</translation>
    </message>
    <message>
        <source>Nothing to delete: select or tick the entries first</source>
        <translation>Nothing to delete: select or tick the entries first</translation>
    </message>
    <message>
        <source>Moved to the trash (Ctrl+Z brings them back): %1</source>
        <translation>Moved to the trash (Ctrl+Z brings them back): %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Not deleted, the trash does not take the file: %1</source>
        <translation>Not deleted, the trash does not take the file: %1</translation>
    </message>
    <message>
        <source>Back from the trash: %1</source>
        <translation>Back from the trash: %1</translation>
    </message>
    <message>
        <source>Could not be brought back from the trash: %1</source>
        <translation>Could not be brought back from the trash: %1</translation>
    </message>
    <message>
        <source>Left in the trash, a new file has taken its name: %1</source>
        <translation>Left in the trash, a new file has taken its name: %1</translation>
    </message>
    <message>
        <source>Not added, Multi-pdf pages are JPEG pictures: %1</source>
        <translation>Not added, Multi-pdf pages are JPEG pictures: %1</translation>
    </message>
    <message>
        <source>Not added, the list does not show this kind of file: %1</source>
        <translation>Not added, the list does not show this kind of file: %1</translation>
    </message>
    <message>
        <source>Not added, the file cannot be read: %1</source>
        <translation>Not added, the file cannot be read: %1</translation>
    </message>
    <message>
        <source>Nothing to export: tick the entries first</source>
        <translation>Nothing to export: tick the entries first</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>No picture</translation>
    </message>
    <message>
        <source>The camera is being opened</source>
        <translation>The camera is being opened</translation>
    </message>
    <message>
        <source>%1 (generic camera)</source>
        <translation>%1 (generic camera)</translation>
    </message>
    <message>
        <source>No supported camera model is connected; %1 is used as a generic camera</source>
        <translation>No supported camera model is connected; %1 is used as a generic camera</translation>
    </message>
    <message>
        <source>The log cannot be written: %1</source>
        <translation>The log cannot be written: %1</translation>
    </message>
    <message>
        <source>Crop page…</source>
        <translation>Crop page…</translation>
    </message>
    <message>
        <source>Crop page</source>
        <translation>Crop page</translation>
    </message>
    <message>
        <source>Drag each corner onto the page&apos;s corner; Tab picks a corner, the arrow keys move it (with Shift, ten pixels).</source>
        <translation>Drag each corner onto the page&apos;s corner; Tab picks a corner, the arrow keys move it (with Shift, ten pixels).</translation>
    </message>
    <message>
        <source>Not cropped, the picture cannot be read: %1</source>
        <translation>Not cropped, the picture cannot be read: %1</translation>
    </message>
    <message>
        <source>Not cropped, the corners hold no page: %1</source>
        <translation>Not cropped, the corners hold no page: %1</translation>
    </message>
    <message>
        <source>The cropped page could not be written: %1</source>
        <translation>The cropped page could not be written: %1</translation>
    </message>
</context>
</TS>
