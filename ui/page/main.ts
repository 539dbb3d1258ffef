// Entry of the page bundle: the stylesheet (with its fonts) and the bridge to native.
import '../../assets/styles/index.css';
import { ROOT_ID, ROOT_TAG } from 'generated/ui/PageContract';

import { mountBridge } from './bridge';
import { warmFontsAfterFirstDrawing } from './fontWarmup';

// Native computes changes against drawings under a root of this tag: under another, every change
// would be refused and the page would only ever get whole drawings.
const root = document.getElementById(ROOT_ID);
if (root && root.localName === ROOT_TAG) {
  mountBridge(root, warmFontsAfterFirstDrawing(root));
} else {
  console.error(`quillmere: the document has no <${ROOT_TAG} id="${ROOT_ID}"> element`);
}
