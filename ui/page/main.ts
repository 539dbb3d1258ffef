// Entry of the page bundle: the stylesheet (with its fonts) and the bridge to native.
import '../../assets/styles/index.css';
import { mountBridge } from './bridge';
import { warmFontsAfterLoad } from './fontWarmup';

const root = document.getElementById('root');
if (root) {
  mountBridge(root);
  warmFontsAfterLoad();
} else {
  console.error('quillmere: the document has no #root element');
}
