<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainWindow</name>
    <message>
        <source>Document</source>
        <translation>文档</translation>
    </message>
    <message>
        <source>Multi-pdf</source>
        <translation>多页PDF</translation>
    </message>
    <message>
        <source>Merge image</source>
        <translation>图片合并</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Assist cam</source>
        <translation>辅助摄像头</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Captrue</source>
        <translation>拍摄</translation>
    </message>
    <message>
        <source>Start captrue</source>
        <translation>开始连拍</translation>
    </message>
    <message>
        <source>Stop captrue</source>
        <translation>停止连拍</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Camera image merging</source>
        <translation>摄像头图像合成</translation>
    </message>
    <message>
        <source>Searchable PDF</source>
        <translation>可搜索PDF</translation>
    </message>
    <message>
        <source>Checking page %1 of %2</source>
        <translation>正在检查第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>Writing page %1 of %2</source>
        <translation>正在写入第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>Reading the text of page %1 of %2</source>
        <translation>正在识别第 %1 页文字，共 %2 页</translation>
    </message>
    <message>
        <source>Export cancelled: nothing was written</source>
        <translation>导出已取消：未写入任何文件</translation>
    </message>
    <message>
        <source>Trimming</source>
        <translation>去黑边</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Format type</source>
        <translation>文件格式</translation>
    </message>
    <message>
        <source>Crop mode</source>
        <translation>裁切模式</translation>
    </message>
    <message>
        <source>Effect mode</source>
        <translation>色彩模式</translation>
    </message>
    <message>
        <source>Name type</source>
        <translation>命名方式</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Barcode/QR code</source>
        <translation>条码/二维码</translation>
    </message>
    <message>
        <source>Barcode</source>
        <translation>条形码</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>Video format</source>
        <translation>视频格式</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Jpg quality</source>
        <translation>JPG质量</translation>
    </message>
    <message>
        <source>Save path</source>
        <translation>保存路径</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Merging position</source>
        <translation>合成位置</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页数</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>纵向</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>横向</translation>
    </message>
    <message>
        <source>Nothing saved: no picture from the camera</source>
        <translation>未保存：摄像头没有画面</translation>
    </message>
    <message>
        <source>No page found</source>
        <translation>未找到页面</translation>
    </message>
    <message>
        <source>Nothing saved: the crop area lies outside the picture</source>
        <translation>未保存：裁剪区域在画面之外</translation>
    </message>
    <message>
        <source>Nothing saved: the folder is not writable</source>
        <translation>未保存：文件夹不可写</translation>
    </message>
    <message>
        <source>Nothing saved: the disk is full or the file could not be written</source>
        <translation>未保存：磁盘已满或文件无法写入</translation>
    </message>
    <message>
        <source>Nothing saved: the picture could not be encoded</source>
        <translation>未保存：图片无法编码</translation>
    </message>
    <message>
        <source>Saved without enlargement: the enlarged picture could not be written</source>
        <translation>已保存但未放大：放大后的图片无法写入</translation>
    </message>
    <message>
        <source>The settings cannot be saved: the settings file is not writable</source>
        <translation>设置无法保存：设置文件不可写</translation>
    </message>
    <message>
        <source>Wait for the next page...</source>
        <translation>等待翻页...</translation>
    </message>
    <message>
        <source>Automatic capture needs an open camera.</source>
        <translation>连拍需要先打开摄像头。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>添加文件</translation>
    </message>
    <message>
        <source>Rotate left</source>
        <translation>向左旋转</translation>
    </message>
    <message>
        <source>Rotate right</source>
        <translation>向右旋转</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>对焦</translation>
    </message>
    <message>
        <source>Screen adaption</source>
        <translation>适应屏幕</translation>
    </message>
    <message>
        <source>No crop</source>
        <translation>不裁切</translation>
    </message>
    <message>
        <source>Automatic crop</source>
        <translation>自动裁切</translation>
    </message>
    <message>
        <source>Manual crop</source>
        <translation>手动裁切</translation>
    </message>
    <message>
        <source>Multi-graph crop</source>
        <translation>多图裁切</translation>
    </message>
    <message>
        <source>Original color</source>
        <translation>原生色彩</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>Binarization</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>Document optimization</source>
        <translation>文档优化</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Name as folder</source>
        <translation>以文件夹命名</translation>
    </message>
    <message>
        <source>Barcode number</source>
        <translation>条码二维码</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>自由</translation>
    </message>
    <message>
        <source>Upper left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Upper right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>中间</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>Open a folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>导出PDF</translation>
    </message>
    <message>
        <source>Insert photo</source>
        <translation>插入图片</translation>
    </message>
    <message>
        <source>Shift up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Shift down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>No camera!</source>
        <translation>没有摄像头！</translation>
    </message>
    <message>
        <source>The camera could not be opened</source>
        <translation>无法打开摄像头</translation>
    </message>
    <message>
        <source>The camera delivers no picture</source>
        <translation>摄像头没有画面</translation>
    </message>
    <message>
        <source>The assist camera could not be opened</source>
        <translation>无法打开辅助摄像头</translation>
    </message>
    <message>
        <source>The assist camera delivers no picture</source>
        <translation>辅助摄像头没有画面</translation>
    </message>
    <message>
        <source>The camera offers no resolution the preview can use</source>
        <translation>摄像头没有可供预览使用的分辨率</translation>
    </message>
    <message>
        <source>This camera cannot serve as the main camera; the main camera is used again</source>
        <translation>此摄像头不能用作主摄像头，已改回主摄像头</translation>
    </message>
    <message>
        <source>The camera was unplugged</source>
        <translation>摄像头已拔出</translation>
    </message>
    <message>
        <source>Some virtual cameras could not be loaded</source>
        <translation>部分虚拟摄像头无法加载</translation>
    </message>
    <message>
        <source>Recording failed!</source>
        <translation>录像失败！</translation>
    </message>
    <message>
        <source>Export PDF failed!</source>
        <translation>导出PDF失败！</translation>
    </message>
    <message>
        <source>Not added, the picture is too large: %1</source>
        <translation>未添加，图片过大：%1</translation>
    </message>
    <message>
        <source>Left out of the PDF (missing, incomplete or not a JPEG or PNG picture): %1</source>
        <translation>未放入PDF（文件缺失、不完整或不是JPEG或PNG图片）：%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No assist camera is connected.</source>
        <translation>未连接辅助摄像头。</translation>
    </message>
    <message>
        <source>The assist camera stopped. Press Open to start it again.</source>
        <translation>辅助摄像头已停止。请按“打开”重新启动。</translation>
    </message>
    <message>
        <source>No picture from the assist camera: nothing was written.</source>
        <translation>辅助摄像头没有画面：未保存任何文件。</translation>
    </message>
    <message>
        <source>No picture from the assist camera: its file was not written.</source>
        <translation>辅助摄像头没有画面：其文件未保存。</translation>
    </message>
    <message>
        <source>The page was not captured, so this set cannot be merged.</source>
        <translation>页面未能拍摄，本组无法合并。</translation>
    </message>
    <message>
        <source>A page of the set is missing or unreadable: nothing was merged. The pages stay in the save folder.</source>
        <translation>本组有页面缺失或无法读取：未合并任何内容。页面保留在保存文件夹中。</translation>
    </message>
    <message>
        <source>The merged picture could not be written: the pages stay in the save folder.</source>
        <translation>无法写入合并后的图片：页面保留在保存文件夹中。</translation>
    </message>
    <message>
        <source>The merged picture is too large to be made: the pages stay in the save folder.</source>
        <translation>合并后的图片太大，无法生成：页面保留在保存文件夹中。</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Open the save folder %1</source>
        <translation>打开保存文件夹 %1</translation>
    </message>
    <message>
        <source>Select the save folder</source>
        <translation>选择保存文件夹</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>About Calmerix</source>
        <translation>关于 Calmerix</translation>
    </message>
    <message>
        <source>Calmerix %1
For USB document cameras.
Licence: %2</source>
        <translation>Calmerix %1
用于 USB 文档摄像头。
许可证：%2</translation>
    </message>
    <message>
        <source>The recording was kept up to its last whole second.</source>
        <translation>录像已保留到最后一整秒。</translation>
    </message>
    <message>
        <source>Nothing of the recording could be kept; its file was removed.</source>
        <translation>录像没有可保留的内容，其文件已删除。</translation>
    </message>
    <message>
        <source>%1 (interpolated)</source>
        <translation>%1（插值）</translation>
    </message>
    <message>
        <source>No code was found on the page: saved as %1</source>
        <translation>页面上未找到条码：已保存为 %1</translation>
    </message>
    <message>
        <source>Delete the ticked file %1?</source>
        <translation>删除已勾选的文件 %1？</translation>
    </message>
    <message>
        <source>Delete the selected file %1?</source>
        <translation>删除选中的文件 %1？</translation>
    </message>
    <message>
        <source>Delete %1 ticked files (%2)?</source>
        <translation>删除 %1 个已勾选的文件（%2）？</translation>
    </message>
    <message>
        <source>Delete %1 selected files (%2)?</source>
        <translation>删除 %1 个选中的文件（%2）？</translation>
    </message>
    <message>
        <source>Nothing to delete: select or tick the entries first</source>
        <translation>没有可删除的项目：请先选中或勾选</translation>
    </message>
    <message>
        <source>Moved to the trash (Ctrl+Z brings them back): %1</source>
        <translation>已移到回收站（按 Ctrl+Z 恢复）：%1</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Not deleted, the trash does not take the file: %1</source>
        <translation>未删除，回收站无法接收该文件：%1</translation>
    </message>
    <message>
        <source>Back from the trash: %1</source>
        <translation>已从回收站恢复：%1</translation>
    </message>
    <message>
        <source>Could not be brought back from the trash: %1</source>
        <translation>无法从回收站恢复：%1</translation>
    </message>
    <message>
        <source>Left in the trash, a new file has taken its name: %1</source>
        <translation>仍留在回收站，已有新文件使用了该名称：%1</translation>
    </message>
    <message>
        <source>Not added, Multi-pdf pages are JPEG pictures: %1</source>
        <translation>未添加，多页PDF的页面须为JPEG图片：%1</translation>
    </message>
    <message>
        <source>Not added, the list does not show this kind of file: %1</source>
        <translation>未添加，列表不显示此类文件：%1</translation>
    </message>
    <message>
        <source>Not added, the file cannot be read: %1</source>
        <translation>未添加，无法读取文件：%1</translation>
    </message>
    <message>
        <source>Nothing to export: tick the entries first</source>
        <translation>没有可导出的项目：请先勾选</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>无画面</translation>
    </message>
    <message>
        <source>The camera is being opened</source>
        <translation>正在打开摄像头</translation>
    </message>
    <message>
        <source>%1 (generic camera)</source>
        <translation>%1（通用摄像头）</translation>
    </message>
    <message>
        <source>No supported camera model is connected; %1 is used as a generic camera</source>
        <translation>未连接受支持的摄像头型号；%1 作为通用摄像头使用</translation>
    </message>
    <message>
        <source>The log cannot be written: %1</source>
        <translation>无法写入日志：%1</translation>
    </message>
    <message>
        <source>Crop page…</source>
        <translation>裁切页面…</translation>
    </message>
    <message>
        <source>Crop page</source>
        <translation>裁切页面</translation>
    </message>
    <message>
        <source>Drag each corner onto the page&apos;s corner; Tab picks a corner, the arrow keys move it (with Shift, ten pixels).</source>
        <translation>把每个角拖到页面的角上；Tab 键选择一个角，方向键移动它（按住 Shift 每次十个像素）。</translation>
    </message>
    <message>
        <source>Not cropped, the picture cannot be read: %1</source>
        <translation>未裁切，无法读取图片：%1</translation>
    </message>
    <message>
        <source>Not cropped, the corners hold no page: %1</source>
        <translation>未裁切，这些角围不成页面：%1</translation>
    </message>
    <message>
        <source>The cropped page could not be written: %1</source>
        <translation>无法写入裁切后的页面：%1</translation>
    </message>
</context>
</TS>
